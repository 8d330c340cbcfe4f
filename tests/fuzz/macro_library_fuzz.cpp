// Library files can hold anything: whatever the reader makes of one must stay
// inside the tables, and writing it back and reading again must give the
// same records.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "macro/MacroLibrary.h"
#include "macro/MacroTables.h"

namespace {

void Check(bool ok) {
    if (!ok)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);

    ini::Snapshot file = ini::Snapshot::FromBytes(bytes);
    const std::vector<MacroRecord> records = ReadMacroRecords(file, kMacroSlots);
    Check(records.size() <= kMacroSlots);

    ini::Snapshot rewritten =
        ini::Snapshot::FromBytes(*ini::ApplyWrites("", kMacroSection, MacroLibraryWrites(records)));
    Check(ReadMacroRecords(rewritten, kMacroSlots) == records);

    // Into tables that already hold something, as a load does.
    static MacroTables tables;
    StoreUserMacros(tables, records);
    StoreConstMacros(tables, records);
    Check(tables.userMacroCount() >= 0 && tables.userMacroCount() <= kUserMacroLimit);
    Check(tables.constMacroCount() >= 0 && tables.constMacroCount() <= kConstantMacroLimit);
    Check(tables.currentMacro >= 0 && tables.currentMacro < kUserMacroLimit);
    Check(tables.userMacros()[kBlankMacroSlot] == MacroRecord{});
    return 0;
}
