#pragma once
#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWidget>
#include <array>
#include <functional>
#include <memory>

#include "macro/KeyboardKeys.h"
#include "ui/Accessibility.h"
#include "ui/FunctionLists.h"
#include "ui/MainWindowPainter.h"
#include "ui/ShapedWindow.h"
#include "ui/model/PointerModel.h"

class CEditableListBox;
class CQorMenu;
class KeyboardFocus;
class HidServices;
class KeyboardCapture;
class LedPreviewThread;
class MacroListBox;
class MacroPage;
class MacroTextField;
class Prompts;
class PointerSettings;
class Prompts;
struct LanguageMenus;
struct ProgramState;
struct SkinFonts;

// The main window: frameless, shaped by the skin, captioned "Vornel" (the
// caption is never drawn but names the window to the desktop and the tray).
// It forwards the pointer to the pointer model and paints what the state
// says; all decisions live in the model.
class CQOR_ZIrudaDlg : public QWidget, private PointerActions, public AccessibleMainWindow {
    Q_OBJECT
public:
    explicit CQOR_ZIrudaDlg(QWidget* parent = nullptr);
    ~CQOR_ZIrudaDlg() override;

    // Hands the window the state it shows and the services its commands
    // use. `hid` may be null (no mouse link). The fonts are read at each
    // paint, so they may be created later. Call once, before showing.
    void Bind(ProgramState& state, HidServices& hid, PointerSettings& pointer,
              const SkinFonts& fonts);

    // What the header's language, reset, import and export entries need
    // besides the state: the prompts (file dialogs, the loaders' messages),
    // the menus a language switch reloads (may be null) and the program's
    // one orderly end, for a layout file of the new language that is
    // missing. Without them those entries do nothing.
    void UseProgramServices(Prompts& prompts, LanguageMenus* menus,
                            std::function<void()> exitDriver);

    // What the macro page works with: message boxes and file dialogs, the
    // keyboard for recordings, the event list's context menu (may be null).
    // Without them a recording cannot start and no menu opens.
    void BindMacroPage(Prompts& prompts, KeyboardCapture& keyboard, CQorMenu* contextMenu);

    // Refills the macro list from the user macros and shows the current
    // macro. For whoever replaces the user library (language switch, reset,
    // import); it may be called whether or not the advanced page is shown.
    void RebuildMacroList() override;
    // Ends a running recording as its Stop click does and gives the
    // keyboard back; nothing when none runs.
    void StopRecording();

    // The command gate: every command of the window, the tray and the
    // session passes it first (see CommandRules.h). False: the command must
    // not run.
    bool BeforeCommand(UserCommand command) override;
    // The program is ending, asked or not: the gate settles the recording,
    // the delay edit and unsaved macros for an end with nobody to ask, and
    // from then on refuses every command.
    void SettleBeforeEnd();
    // The macro page's model, once the window is bound.
    MacroPage* Macros() const { return macroPage_.get(); }

    // Closing the window only hides it; the owner decides what that means.
    void SetCloseHandler(std::function<void()> handler) { onClose_ = std::move(handler); }

    // Cuts the window to the skin's outline (the dark pixels of its mask).
    void SetOutline(const QRegion& outline) { outline_.Set(*this, outline); }

    // Shows the window at its normal size and brings it to the front.
    void ShowRestored();

    // Profile tab `number` and Apply, as clicks on them do (the command
    // line's --profile).
    PointerModel::ProfileChoice SelectAndApplyProfile(int number);
    // Asks, as Apply does, whether the active profile may be sent although
    // no button holds the left click. True: go on.
    bool ConfirmApplyWithoutLeftButton();

    // Asks for a repaint of the whole window; safe from any thread (the
    // LED preview and playback call it).
    void RequestRepaint();

    // The four controls of the advanced page (repeat field, name field,
    // macro list, event list) while it is shown; null otherwise.
    QWidget* MacroControl(int index) const;
    CEditableListBox* EventList() const;
    // The page as last composed, for screenshots and tests.
    QImage ComposedPage();
    // Gives back what only painting needs: the decoded skin images, the
    // composed page, the font engines and the heap's free pages. The next
    // paint makes them again. The window does this itself once no paint has
    // followed for a while.
    void ReleaseIdleMemory();
    // The function list and its sub-list, once the window is bound.
    FunctionLists* Lists() const { return lists_.get(); }
    // The keyboard's focus, once the window is bound.
    KeyboardFocus* Keyboard() const { return keyboard_focus_.get(); }

    // The focused control moved to `index` (into MainWindowControls, -1 for
    // none): screen readers are told, and it reads as focused.
    void AnnounceFocus(int index);

    // AccessibleMainWindow
    const ProgramState* AccessibleState() const override { return state_; }
    void ClickAt(QPoint local) override;
    std::vector<QWidget*> ChildControls() const override;
    int FocusedControl() const override { return announcer_.Focused(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // PointerActions
    void Repaint(RepaintArea area) override;
    void PaintNow() override;
    void StartWindowDrag() override;
    void Minimise() override;
    void HideToTray() override;
    void OpenAddress(const std::string& url) override;
    void StartLedPreview() override;
    void CreateMacroControls() override;
    void DestroyMacroControls() override;
    void OpenFunctionList(int slot) override;
    void CloseFunctionList() override;
    void ImportProfile() override;
    void ExportProfile() override;
    void ResetToDefaults() override;
    bool ConfirmProfileWithoutLeftButton(int32_t entry) override;
    void SwitchLanguage(int language) override;

    // The macro list follows a library loaded by a reset or a language
    // switch while the advanced page is shown; otherwise entering the page
    // rebuilds it.
    void RebuildMacroListIfShown();
    // The macro page's controls take the font and places of the language.
    void FollowLanguageInMacroControls();

    void ImportMacros() override;
    void ExportMacros() override;
    void AddMacro() override;
    void DeleteMacro() override;
    void ToggleRecording() override;
    void ApplyRepeatCount() override;
    void ToggleRepeat() override;
    void ToggleHoldMode() override;

    void ShowMessage(const std::string& text);
    void FinishDelayEdit();
    bool StartKeyCapture();
    void StopKeyCapture();
    void OpenEventMenu(const QPoint& globalPos);
    void RunEventMenuCommand(int32_t commandId);

    void AfterPageChange(Page before);
    // The left button's press and release at a point of the window, from
    // the pointer or from an assistive technology's click.
    void PressAt(QPoint local);
    void ReleaseAt(QPoint local, QPointF global);
    void OpenEventMenuAtSelection();

    ProgramState* state_ = nullptr;
    HidServices* hid_ = nullptr;
    PointerSettings* pointer_ = nullptr;
    const SkinFonts* fonts_ = nullptr;
    Prompts* prompts_ = nullptr;
    LanguageMenus* menus_ = nullptr;
    std::function<void()> exitDriver_;
    std::unique_ptr<PointerModel> model_;
    std::unique_ptr<FunctionLists> lists_;
    std::unique_ptr<KeyboardFocus> keyboard_focus_;
    LedPreviewThread* LedPreview();
    std::unique_ptr<LedPreviewThread> preview_;
    MainWindowPainter painter_;
    // Restarted by every paint; when it fires the window has idled and the
    // painter's images go.
    QTimer idleRelease_;
    QRegion pendingPaint_;
    std::array<QPointer<QWidget>, 4> macroControls_;
    std::unique_ptr<MacroPage> macroPage_;
    std::unique_ptr<CommandGate> gate_;
    bool ending_ = false;
    KeyboardCapture* keyboard_ = nullptr;
    CQorMenu* contextMenu_ = nullptr;
    CapturedKeys capturedKeys_;
    std::function<void()> onClose_;
    WindowOutline outline_;
    MainWindowAnnouncer announcer_;

    // A drag the desktop could not take over (no window manager support):
    // the window follows the pointer itself until the button is released.
    bool ownDrag_ = false;
    QPoint dragOffset_;
};
