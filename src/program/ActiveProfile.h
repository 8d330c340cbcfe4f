#pragma once

struct ProgramState;

// Makes profile `number` the active one (nothing is written).
void SelectProfile(ProgramState& state, int number);
// Drops unapplied edits: back to the applied copy, keeping the current DPI stage.
void RevertToAppliedProfile(ProgramState& state);
