#pragma once

// Layout tables, function names and outline data of the skin in use.
struct SkinState {};
