#pragma once

// The user and constant macro tables.
struct MacroTables {};
