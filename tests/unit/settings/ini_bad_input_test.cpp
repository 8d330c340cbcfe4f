/*
 * Gives the INI reader and writer input they must survive: random bytes, NULs, huge files and
 * lines, broken UTF-16, and paths that are a folder, a FIFO or a symbolic link. Where the exact
 * result matters, ExpectWrite puts a known text in place, sets one key and compares the whole
 * file, so a stray change far from that key is caught as well.
 */
#include <gtest/gtest.h>

#include <random>

#include "Fifo.h"
#include "SettingsTestFiles.h"
#include "settings/IniStore.h"

// Whatever a file holds, reads follow the rules and writes change only the
// bytes they are about.
namespace {

using namespace std::string_literals;

std::string Garbage(std::size_t size, unsigned seed) {
    // A fixed seed gives the same bytes on each run, since the standard defines the output of
    // mt19937; a failure can be repeated.
    std::mt19937 rng(seed);
    std::string s(size, '\0');
    for (char& c : s) {
        c = static_cast<char>(rng() & 0xFF);
        if (c == '[') // keeps section headers out of the noise
            c = '(';
    }
    return s;
}

class IniBadInputTest : public testing::Test {
protected:
    // Writes `before`, sets section.key to `value` and expects exactly `after`.
    void ExpectWrite(const std::string& before, const char* section, const char* key, const char* value,
                     const std::string& after) {
        // Starts from `before` each time, so several calls in one test do not build on each other.
        WriteBytes(file, before);
        EXPECT_TRUE(ini::WriteString(file, section, key, value));
        const std::string text = ReadBytes(file);
        ASSERT_EQ(text.size(), after.size());
        // Compared inside EXPECT_TRUE, so a mismatch does not print texts that can be megabytes
        // long.
        EXPECT_TRUE(text == after) << "a byte other than the written ones changed";
    }

    TempDir dir;
    // Declared after dir, whose path it needs when it is initialised.
    const std::string file = dir.File("bad.ini");
};

TEST_F(IniBadInputTest, BinaryGarbageAroundASection) {
    const std::string front = "; noise\n" + Garbage(64 * 1024, 1) + "\n";
    const std::string back = "\n" + Garbage(64 * 1024, 2) + "\n";
    const std::string before = front + "[Known]\nkey=val\n" + back;
    WriteBytes(file, before);
    // Section and key are found whatever their case.
    EXPECT_EQ(ini::ReadString(file, "known", "KEY", 9), "val");
    EXPECT_EQ(ini::ReadString(file, "Missing", "key", 9), "");

    ExpectWrite(before, "Known", "key", "new", front + "[Known]\nkey=new\n" + back);
    // A new section goes to the end of the file, set off by an empty line.
    ExpectWrite(before, "Other", "x", "1", before + "\n[Other]\nx=1\n");
}

TEST_F(IniBadInputTest, GarbageWithoutAnySection) {
    for (unsigned seed = 3; seed < 8; ++seed) {
        const std::string before = Garbage(4096, seed);
        WriteBytes(file, before);
        EXPECT_EQ(ini::ReadString(file, "A", "x", 100), "");
        ASSERT_TRUE(ini::WriteString(file, "A", "x", "1"));
        const std::string text = ReadBytes(file);
        // How the noise ends varies with the seed, so the joint before the new section is not
        // compared. The old bytes must still come first, unchanged.
        EXPECT_EQ(text.substr(0, before.size()), before);
        EXPECT_EQ(ini::ReadString(file, "A", "x", 4), "1");
    }
}

TEST_F(IniBadInputTest, NulBytesAreOrdinaryCharacters) {
    // The s suffix keeps the NULs; a plain literal would be cut off at the first one.
    const std::string before = "[A]\nx=1\0 2\n[B\0]\ny=3\n\0\0\n"s;
    WriteBytes(file, before);
    EXPECT_EQ(ini::ReadString(file, "A", "x", 9), "1\0 2"s);
    // The number ends at the first character that is not a digit, here the NUL.
    EXPECT_EQ(ini::ReadInt(file, "A", "x", 9), 1);
    EXPECT_EQ(ini::ReadString(file, "B", "y", 9), ""); // the section is "B\0"
    ExpectWrite(before, "A", "x", "7", "[A]\nx=7\n[B\0]\ny=3\n\0\0\n"s);
}

TEST_F(IniBadInputTest, FiftyMegabyteFile) {
    std::string before;
    before.reserve(51u << 20);
    // A section takes about 49 bytes, so 50 MiB holds over a million of them and S500000 lies near
    // the middle.
    for (int i = 0; before.size() < (50u << 20); ++i)
        before += "[S" + std::to_string(i) + "]\r\nvalue=" + std::to_string(i) + "\r\n; filler filler filler\r\n";
    // No line ending after the last entry, which must still be read.
    before += "[Last]\r\nkey=end";
    WriteBytes(file, before);
    EXPECT_EQ(ini::ReadString(file, "last", "key", 9), "end");
    EXPECT_EQ(ini::ReadInt(file, "S1000", "value", 9), 1000);

    std::string after = before;
    const std::string middle = "[S500000]\r\nvalue=500000\r\n";
    const std::size_t at = after.find(middle);
    ASSERT_NE(at, std::string::npos);
    // The value shrinks from six characters to one, so the 25 MB or so behind it have to move up
    // by five bytes.
    after.replace(at, middle.size(), "[S500000]\r\nvalue=x\r\n");
    ExpectWrite(before, "S500000", "value", "x", after);
}

TEST_F(IniBadInputTest, HundredThousandSections) {
    std::string before;
    for (int i = 0; i < 100000; ++i)
        before += "[S" + std::to_string(i) + "]\nv=" + std::to_string(i) + "\n";
    WriteBytes(file, before);
    EXPECT_EQ(ini::ReadInt(file, "S99999", "v", 9), 99999);
    EXPECT_EQ(ini::ReadInt(file, "S0", "v", 9), 0);

    // Many lookups through one read.
    ini::Snapshot snap = ini::Snapshot::Load(file);
    // Steps of 997 give 101 lookups spread over the whole file.
    for (int i = 0; i < 100000; i += 997)
        ASSERT_EQ(snap.ReadInt("S" + std::to_string(i), "v", 9), i);

    std::string after = before;
    // A new key goes to the end of its section, right before the next header.
    after.insert(after.find("[S50001]"), "w=1\n");
    ExpectWrite(before, "S50000", "w", "1", after);
}

TEST_F(IniBadInputTest, OneMegabyteLine) {
    const std::string big(1u << 20, 'z');
    const std::string before = "[A]\nbig=" + big + "\nnext=2\n" + big;
    WriteBytes(file, before);
    // The last argument limits the length: 4 cuts the value to four characters, while 2 MiB on the
    // next line returns it whole.
    EXPECT_EQ(ini::ReadString(file, "A", "big", 4), "zzzz");
    EXPECT_EQ(ini::ReadString(file, "A", "big", 2u << 20), big);
    EXPECT_EQ(ini::ReadInt(file, "A", "next", 4), 2);
    // The last line (no "=", no line ending) is not an entry; the new key follows "next".
    ExpectWrite(before, "A", "k", "3", "[A]\nbig=" + big + "\nnext=2\nk=3\n" + big);
}

TEST_F(IniBadInputTest, StrayUtf16Bytes) {
    // A UTF-16LE file with an odd length and a lone surrogate: both are kept.
    const std::string before = Utf16LeWithBom("[A]\r\nx=1\r\n") + std::string("\x00\xD8", 2) + "\x41";
    WriteBytes(file, before);
    EXPECT_EQ(ini::ReadString(file, "A", "x", 9), "1");
    // One more character adds two bytes, and the stray bytes at the end move along unchanged.
    std::string after = Utf16LeWithBom("[A]\r\nx=22\r\n") + std::string("\x00\xD8", 2) + "\x41";
    ExpectWrite(before, "A", "x", "22", after);
}

TEST_F(IniBadInputTest, FilesThatAreNotRegularFiles) {
    EXPECT_EQ(ini::ReadString(dir.path().string(), "A", "x", 9), "");
    // A folder gives an empty value when read and a plain false when written, without an
    // exception.
    EXPECT_FALSE(ini::WriteString(dir.path().string(), "A", "x", "1"));
    EXPECT_FALSE(ini::WriteString("", "A", "x", "1"));
    EXPECT_EQ(ini::ReadString("", "A", "x", 9), "");
}

// Nobody writes into a FIFO at the settings path: neither a read nor a write
// may wait for that, and both treat it as unreadable.
TEST_F(IniBadInputTest, AFifoIsNeitherWaitedOnNorWritten) {
    Fifo fifo(file);
    ASSERT_TRUE(fifo.made());
    // Each starting value differs from the expected one, so a call that never delivers its result
    // fails the checks below.
    std::string read = "not read";
    bool written = true;
    int32_t snapshotValue = -1;
    EXPECT_TRUE(fifo.Finishes([&] { read = ini::ReadString(file, "A", "x", 9); }));
    EXPECT_TRUE(fifo.Finishes([&] { written = ini::WriteString(file, "A", "x", "1"); }));
    EXPECT_TRUE(fifo.Finishes([&] { snapshotValue = ini::Snapshot::Load(file).ReadInt("A", "x", 4); }));
    EXPECT_EQ(read, "");
    EXPECT_FALSE(written);
    EXPECT_EQ(snapshotValue, 0);
    // The write must not have put a regular file in the FIFO's place.
    EXPECT_TRUE(std::filesystem::is_fifo(file));
}

// A write through a symbolic link changes the file it points to; the link stays.
TEST_F(IniBadInputTest, SymbolicLinkIsFollowed) {
    const std::string target = dir.File("real.ini");
    WriteBytes(target, "[A]\nx=1\n");
    std::filesystem::create_symlink(target, file);
    EXPECT_TRUE(ini::WriteString(file, "A", "x", "2"));
    // Replacing the file at the link's own path would leave a regular file here and the target
    // unchanged.
    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_EQ(ReadBytes(target), "[A]\nx=2\n");
}

} // namespace
