// Installed only into the private home of a headless test session: lets the
// tests' clients call Eval and Screenshot, which the shell otherwise keeps
// to a few known programs.
/* exported init */
function init() {
    return {
        enable() {
            global.context.unsafe_mode = true;
        },
        disable() {
            global.context.unsafe_mode = false;
        },
    };
}
