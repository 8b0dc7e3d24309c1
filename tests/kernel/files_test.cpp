#include "kernel_fixture.h"
#include "windows.h"

#include <cstring>
#include <fcntl.h>

namespace {

using FilesTest = KernelTest;

TEST_F(FilesTest, CreateWriteReadThroughDosPath) {
    fs::path file = root / "Report.TXT";
    std::string dosName = dos(file);
    OFSTRUCT of;
    HFILE out = OpenFile(dosName.c_str(), &of, OF_WRITE | OF_CREATE | OF_PROMPT | OF_CANCEL);
    ASSERT_NE(out, HFILE_ERROR);
    EXPECT_EQ(std::string(of.szPathName), dosName);
    EXPECT_EQ(_lwrite(out, "line\r\nnext", 10), 10);
    EXPECT_EQ(_lclose(out), 0);
    EXPECT_EQ(_lclose(out), HFILE_ERROR); // closed twice
    EXPECT_EQ(readFile(file), "line\r\nnext");

    // OF_CREATE truncates an existing file.
    out = OpenFile(dosName.c_str(), &of, OF_WRITE | OF_CREATE);
    ASSERT_NE(out, HFILE_ERROR);
    EXPECT_EQ(_lwrite(out, "ab", 2), 2);
    _lclose(out);
    EXPECT_EQ(readFile(file), "ab");

    HFILE in = _lopen(dosName.c_str(), OF_READ);
    ASSERT_NE(in, HFILE_ERROR);
    char buffer[8] = {};
    EXPECT_EQ(_lread(in, buffer, sizeof buffer), 2);
    EXPECT_STREQ(buffer, "ab");
    EXPECT_EQ(_lwrite(in, "x", 1), static_cast<UINT>(HFILE_ERROR)); // opened for reading
    EXPECT_EQ(_llseek(in, 1, 0), 1);
    EXPECT_EQ(_lread(in, buffer, 1), 1);
    EXPECT_EQ(buffer[0], 'b');
    EXPECT_EQ(_llseek(in, 0, 2), 2);
    EXPECT_EQ(_llseek(in, 0, 7), HFILE_ERROR);
    _lclose(in);
}

TEST_F(FilesTest, RelativeNamesUseCurrentDirectory) {
    std::string dosRoot = dos(root);
    ASSERT_TRUE(ChangeDir(dosRoot.c_str()));
    char cwd[512];
    ASSERT_TRUE(GetCurrentDir(cwd, sizeof cwd));
    EXPECT_EQ(std::string(cwd), dos(fs::canonical(root)));
    EXPECT_FALSE(GetCurrentDir(cwd, 3));

    HFILE file = _lcreat("Split.txt", 0);
    ASSERT_NE(file, HFILE_ERROR);
    _lwrite(file, "12345", 5);
    _llseek(file, 2, 0);
    EXPECT_EQ(_lwrite(file, "", 0), 0); // a write of nothing cuts the file here
    _lclose(file);
    EXPECT_EQ(readFile(root / "Split.txt"), "12");

    fs::create_directory(root / "sub");
    EXPECT_TRUE(ChangeDir("sub"));
    EXPECT_EQ(fs::current_path(), fs::canonical(root / "sub"));
    EXPECT_TRUE(ChangeDir(".."));
    EXPECT_FALSE(ChangeDir("missing"));
    EXPECT_FALSE(ChangeDir("a:\\"));
    EXPECT_EQ(fs::current_path(), fs::canonical(root));
}

TEST_F(FilesTest, OpenFileModesAndErrors) {
    fs::path file = root / "x.dat";
    writeFile(file, "data");
    std::string name = dos(file);
    OFSTRUCT of;
    EXPECT_NE(OpenFile(name.c_str(), &of, OF_EXIST), HFILE_ERROR);
    EXPECT_EQ(OpenFile(name.c_str(), &of, OF_PARSE), 0);
    EXPECT_EQ(std::string(of.szPathName), name);

    OFSTRUCT reopened = of;
    HFILE again = OpenFile(nullptr, &reopened, OF_READ | OF_REOPEN);
    ASSERT_NE(again, HFILE_ERROR);
    _lclose(again);

    EXPECT_EQ(OpenFile(name.c_str(), &of, OF_DELETE), TRUE);
    EXPECT_FALSE(fs::exists(file));

    struct Case {
        std::string path;
        UINT style;
        UINT error;
    };
    for (const Case& c : {Case{name, OF_EXIST, 2}, Case{name, OF_READ, 2}, Case{name, OF_DELETE, 2},
                          Case{dos(root / "no" / "x"), OF_CREATE, 3}, Case{"b:\\x", OF_READ, 15},
                          Case{dos(root), OF_READ, 5}}) {
        OFSTRUCT failed;
        EXPECT_EQ(OpenFile(c.path.c_str(), &failed, c.style), HFILE_ERROR) << c.path;
        EXPECT_EQ(failed.nErrCode, c.error) << c.path;
    }
    EXPECT_EQ(OpenFile(name.c_str(), nullptr, OF_READ), HFILE_ERROR);
}

TEST_F(FilesTest, ForeignHandlesAndFailedWrites) {
    char buffer[4];
    for (HFILE bad : {0, 1, 2, -1, 999}) {
        EXPECT_EQ(_lread(bad, buffer, 1), static_cast<UINT>(HFILE_ERROR));
        EXPECT_EQ(_lwrite(bad, "x", 1), static_cast<UINT>(HFILE_ERROR));
        EXPECT_EQ(_llseek(bad, 0, 0), HFILE_ERROR);
        EXPECT_EQ(_lclose(bad), HFILE_ERROR);
    }
    OFSTRUCT of;
    HFILE full = OpenFile("c:\\dev\\full", &of, OF_WRITE);
    ASSERT_NE(full, HFILE_ERROR);
    EXPECT_EQ(_lwrite(full, "x", 1), static_cast<UINT>(HFILE_ERROR));
    _lclose(full);
}

TEST_F(FilesTest, LeftOpenFilesCloseAtReset) {
    HFILE file = _lcreat(dos(root / "left").c_str(), 0);
    ASSERT_NE(file, HFILE_ERROR);
    vx::registry().reset();
    EXPECT_EQ(_lclose(file), HFILE_ERROR);
    EXPECT_EQ(fcntl(file, F_GETFD), -1); // the descriptor itself is closed
}

TEST_F(FilesTest, DrivesAndPathMapping) {
    EXPECT_EQ(GetCurrentDrive(), 3);
    EXPECT_TRUE(SetCurrentDrive(3));
    EXPECT_FALSE(SetCurrentDrive(1));

    ASSERT_TRUE(ChangeDir(dos(root).c_str()));
    std::string here = fs::current_path().string();
    struct Case {
        const char* dos;
        std::string host; // empty: no host path
    };
    for (const Case& c :
         {Case{"c:\\home\\ann", "/home/ann"}, Case{"C:/a/b/../c/", "/a/c"}, Case{"C:\\", "/"},
          Case{"\\..\\x", "/x"}, Case{"C:", here}, Case{"c:name.txt", here + "/name.txt"},
          Case{"sub\\F.Txt", here + "/sub/F.Txt"}, Case{"d:\\x", ""}, Case{"", ""}}) {
        char host[512] = {};
        EXPECT_EQ(DosPathToHost(c.dos, host, sizeof host), !c.host.empty()) << c.dos;
        EXPECT_EQ(std::string(host), c.host) << c.dos;
    }
    char small[4];
    EXPECT_FALSE(DosPathToHost("c:\\home\\ann", small, sizeof small));
    EXPECT_FALSE(DosPathToHost(nullptr, small, sizeof small));
}

} // namespace
