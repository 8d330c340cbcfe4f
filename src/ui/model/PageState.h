#pragma once

// Which page the main window shows and where the pointer is (filled in with
// the main window).
struct PageState {};
