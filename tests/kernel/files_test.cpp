#include "fault_fs.h"
#include "kernel_fixture.h"
#include "windows.h"

#include <algorithm>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>

namespace {

using FilesTest = KernelTest;

TEST_F(FilesTest, CreateWriteReadThroughDosPath) {
    fs::path file = root / "Report.TXT";
    std::string dosName = dos(file);
    OFSTRUCT of;
    HFILE out = OpenFile(dosName.c_str(), &of, OF_WRITE | OF_CREATE | OF_PROMPT | OF_CANCEL);
    ASSERT_NE(out, HFILE_ERROR);
    // The name comes back in the case it was given: "Report.TXT" is neither folded nor shortened.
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
    // _lread adds no terminator. The zeroed buffer supplies it, so the two bytes read compare as
    // the string "ab".
    char buffer[8] = {};
    EXPECT_EQ(_lread(in, buffer, sizeof buffer), 2);
    EXPECT_STREQ(buffer, "ab");
    // _lwrite returns a UINT, so its failure is HFILE_ERROR converted to unsigned.
    EXPECT_EQ(_lwrite(in, "x", 1), static_cast<UINT>(HFILE_ERROR)); // opened for reading
    // Origin 0 counts from the start: offset 1 in "ab" makes the next read yield 'b'.
    EXPECT_EQ(_llseek(in, 1, 0), 1);
    EXPECT_EQ(_lread(in, buffer, 1), 1);
    EXPECT_EQ(buffer[0], 'b');
    // Origin 2 counts from the end, so offset 0 gives the file's size, 2. An origin that does not
    // exist, such as 7, is an error.
    EXPECT_EQ(_llseek(in, 0, 2), 2);
    EXPECT_EQ(_llseek(in, 0, 7), HFILE_ERROR);
    _lclose(in);
}

TEST_F(FilesTest, RelativeNamesUseCurrentDirectory) {
    std::string dosRoot = dos(root);
    ASSERT_TRUE(ChangeDir(dosRoot.c_str()));
    char cwd[512];
    ASSERT_TRUE(GetCurrentDir(cwd, sizeof cwd));
    // The current directory is reported with symbolic links resolved, so the expected name needs
    // the canonical root; the temporary directory may itself be reached through a link.
    EXPECT_EQ(std::string(cwd), dos(fs::canonical(root)));
    EXPECT_FALSE(GetCurrentDir(cwd, 3));

    HFILE file = _lcreat("Split.txt", 0);
    ASSERT_NE(file, HFILE_ERROR);
    _lwrite(file, "12345", 5);
    // Position 2 is where the empty write below cuts: "12345" becomes "12".
    _llseek(file, 2, 0);
    EXPECT_EQ(_lwrite(file, "", 0), 0); // a write of nothing cuts the file here
    _lclose(file);
    EXPECT_EQ(readFile(root / "Split.txt"), "12");

    fs::create_directory(root / "sub");
    EXPECT_TRUE(ChangeDir("sub"));
    EXPECT_EQ(fs::current_path(), fs::canonical(root / "sub"));
    EXPECT_TRUE(ChangeDir(".."));
    EXPECT_FALSE(ChangeDir("missing"));
    // Drive A does not exist here. This failure and the one before it must leave the current
    // directory where ".." put it.
    EXPECT_FALSE(ChangeDir("a:\\"));
    EXPECT_EQ(fs::current_path(), fs::canonical(root));
}

TEST_F(FilesTest, OpenFileModesAndErrors) {
    fs::path file = root / "x.dat";
    writeFile(file, "data");
    std::string name = dos(file);
    OFSTRUCT of;
    EXPECT_NE(OpenFile(name.c_str(), &of, OF_EXIST), HFILE_ERROR);
    // OF_PARSE fills in the OFSTRUCT without opening anything, hence 0 and no handle to close.
    EXPECT_EQ(OpenFile(name.c_str(), &of, OF_PARSE), 0);
    EXPECT_EQ(std::string(of.szPathName), name);

    // With OF_REOPEN the name argument is null and the path is taken from szPathName, so the copy
    // has to come from a call that filled it.
    OFSTRUCT reopened = of;
    HFILE again = OpenFile(nullptr, &reopened, OF_READ | OF_REOPEN);
    ASSERT_NE(again, HFILE_ERROR);
    _lclose(again);

    // The first three cases below rely on this delete: they expect the name to be missing.
    EXPECT_EQ(OpenFile(name.c_str(), &of, OF_DELETE), TRUE);
    EXPECT_FALSE(fs::exists(file));

    struct Case {
        std::string path;
        UINT style;
        UINT error;
    };
    // The codes are the DOS ones: 2 for a missing file, 3 for a missing directory on the way, 15
    // for a drive that does not exist, and 5 for a directory opened as a file.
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
    // 0, 1 and 2 are normally open descriptors of the process, but the layer did not hand them
    // out, so it must refuse them by its own record and not by asking the host. -1 is HFILE_ERROR
    // itself, as a caller that ignored a failed open would pass it.
    for (HFILE bad : {0, 1, 2, -1, 999}) {
        EXPECT_EQ(_lread(bad, buffer, 1), static_cast<UINT>(HFILE_ERROR));
        EXPECT_EQ(_lwrite(bad, "x", 1), static_cast<UINT>(HFILE_ERROR));
        EXPECT_EQ(_llseek(bad, 0, 0), HFILE_ERROR);
        EXPECT_EQ(_lclose(bad), HFILE_ERROR);
    }
}

TEST_F(FilesTest, OnlyRegularFilesOpenAndNothingWaits) {
    // A FIFO without a writer or reader would hold an open for good; devices are refused too.
    fs::path fifo = root / "fifo";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    for (const fs::path& path : {fifo, fs::path("/dev/full"), fs::path("/dev/null")}) {
        std::string name = dos(path);
        // The create styles matter as much as the others: they put a new file in the name's place,
        // which must not happen to a FIFO or a device.
        for (UINT style : {UINT(OF_READ), UINT(OF_WRITE), UINT(OF_READWRITE), UINT(OF_EXIST),
                           UINT(OF_WRITE | OF_CREATE), UINT(OF_READWRITE | OF_CREATE)}) {
            OFSTRUCT of;
            EXPECT_EQ(OpenFile(name.c_str(), &of, style), HFILE_ERROR) << path << " " << style;
            EXPECT_EQ(of.nErrCode, 5) << path << " " << style;
        }
        EXPECT_EQ(_lopen(name.c_str(), OF_WRITE), HFILE_ERROR) << path;
        EXPECT_EQ(_lcreat(name.c_str(), 0), HFILE_ERROR) << path;
    }
    // Had a create gone through, a regular file would now stand under the name.
    EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
    EXPECT_EQ(fs::status("/dev/full").type(), fs::file_type::character);
}

TEST_F(FilesTest, CreatedFileTakesItsNamesPlaceOnlyWhenClosedWhole) {
    fs::path file = root / "report.txt";
    writeFile(file, "old report");
    // Owner-only access differs from the usual default mode, so the check after the close shows
    // that the new file took over the old one's permissions.
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    std::string name = dos(file);
    OFSTRUCT of;
    HFILE out = OpenFile(name.c_str(), &of, OF_WRITE | OF_CREATE);
    ASSERT_NE(out, HFILE_ERROR);
    EXPECT_EQ(_lwrite(out, "new", 3), 3);
    EXPECT_EQ(readFile(file), "old report"); // not truncated while it is written
    EXPECT_EQ(_lclose(out), 0);
    EXPECT_EQ(readFile(file), "new");
    EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    // A single entry means that whatever held the bytes before the close is gone.
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1);

    // A file left open when the layer ends never replaces the old one.
    out = _lcreat(name.c_str(), 0);
    ASSERT_NE(out, HFILE_ERROR);
    _lwrite(out, "cut", 3);
    vx::registry().reset();
    EXPECT_EQ(readFile(file), "new");

    // A read-only file is not replaced, for root neither.
    fs::permissions(file, fs::perms::owner_read);
    // On POSIX systems replacing a name needs write access to the directory, not to the file, and
    // root passes permission checks anyway. The refusal therefore has to come from looking at the
    // file's own mode.
    EXPECT_EQ(OpenFile(name.c_str(), &of, OF_WRITE | OF_CREATE), HFILE_ERROR);
    EXPECT_EQ(of.nErrCode, 5);
    EXPECT_EQ(readFile(file), "new");
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1);
}

// A process that writes a report in pieces and is killed after each piece in turn, and
// after the close: the file is the old report or the new one, whole.
TEST_F(FilesTest, KillWhileAFileIsCreatedLeavesTheOldOrTheNewFile) {
    fs::path file = root / "report.txt";
    const std::string old = "old report\r\n";
    const std::string piece(3000, 'n');
    constexpr int kPieces = 4;
    // The kill after the close comes first, so that the last kill leaves its temporary file.
    for (int round = 0; round <= kPieces; ++round) {
        int point = (round + kPieces) % (kPieces + 1);
        writeFile(file, old);
        // The child reports each written piece and then waits to be let go on, so that the
        // kill lands exactly after `point` pieces however busy the machine is.
        int marks[2];
        int goOn[2];
        ASSERT_EQ(pipe(marks), 0);
        ASSERT_EQ(pipe(goOn), 0);
        pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            close(marks[0]);
            close(goOn[1]);
            OFSTRUCT of;
            HFILE out = OpenFile(dos(file).c_str(), &of, OF_WRITE | OF_CREATE);
            for (int i = 0; i < kPieces; ++i) {
                _lwrite(out, piece.data(), static_cast<UINT>(piece.size()));
                char mark = static_cast<char>(i);
                if (write(marks[1], &mark, 1) != 1 || read(goOn[0], &mark, 1) != 1) {
                    _exit(1);
                }
            }
            _lclose(out);
            char mark = kPieces;
            if (write(marks[1], &mark, 1) != 1) {
                _exit(1);
            }
            pause();
            _exit(0);
        }
        close(marks[1]);
        close(goOn[0]);
        char mark = -1;
        while (read(marks[0], &mark, 1) == 1 && mark != point) {
            ASSERT_EQ(write(goOn[1], &mark, 1), 1);
        }
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        close(marks[0]);
        close(goOn[1]);
        std::string text = readFile(file);
        std::string whole;
        for (int i = 0; i < kPieces; ++i) {
            whole += piece;
        }
        const std::string& expected = point < kPieces ? old : whole;
        EXPECT_TRUE(text == expected) << "killed after " << point << " pieces: " << text.size()
                                      << " bytes instead of " << expected.size();
    }
    // The next file created in the folder, under any name, removes what the killed
    // processes left.
    OFSTRUCT of;
    HFILE out = OpenFile(dos(root / "other.txt").c_str(), &of, OF_WRITE | OF_CREATE);
    ASSERT_NE(out, HFILE_ERROR);
    EXPECT_EQ(_lclose(out), 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 2);
}

// A name as long as the file system takes is made and replaced; a longer one is refused by
// the file system itself.
TEST_F(FilesTest, NamesOfAnyLengthTheFileSystemTakesAreCreated) {
    for (size_t length : {241, 250, 255}) {
        fs::path file = root / std::string(length, 'r');
        for (std::string text : {"made", "replaced"}) {
            HFILE out = _lcreat(dos(file).c_str(), 0);
            ASSERT_NE(out, HFILE_ERROR) << length;
            EXPECT_EQ(_lwrite(out, text.data(), static_cast<UINT>(text.size())), text.size());
            EXPECT_EQ(_lclose(out), 0) << length;
            EXPECT_EQ(readFile(file), text) << length;
        }
        EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 1);
        fs::remove(file);
    }
    EXPECT_EQ(_lcreat(dos(root / std::string(256, 'r')).c_str(), 0), HFILE_ERROR);
    EXPECT_TRUE(fs::is_empty(root));
}

// Links are followed as the kernel follows them when it guards sticky folders: a link in a
// sticky folder that everyone may write (as /tmp) only when it is the user's own or the
// folder owner's, also further along a chain of links. A refused link leaves the target
// and the link as they were, for files and for profiles.
TEST_F(FilesTest, LinksInStickyWorldWritableFoldersAreFollowedOnlyWhenTrusted) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "another user's link needs root (lchown)";
    }
    constexpr uid_t kOther = 4321;
    const fs::path target = root / "home" / "notes.txt";
    const fs::path sticky = root / "tmp";
    const fs::path plain = root / "shared";
    struct Case {
        const char* name;
        fs::path folder;
        mode_t folderMode;
        uid_t folderOwner;
        uid_t linkOwner;
        bool chained; // opened through a link of the user's own to the link
        bool followed;
    } cases[] = {
        {"own link, sticky folder", sticky, 01777, 0, 0, false, true},
        {"other's link, sticky folder", sticky, 01777, 0, kOther, false, false},
        {"folder owner's link, sticky folder", sticky, 01777, kOther, kOther, false, true},
        {"other's link, folder not sticky", plain, 0777, 0, kOther, false, true},
        {"other's link, sticky folder only it may write", sticky, 01755, 0, kOther, false, true},
        {"own link to other's link, sticky folder", sticky, 01777, 0, kOther, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFile(target, "[s]\nk=old\n");
        fs::create_directories(c.folder);
        ASSERT_EQ(chown(c.folder.c_str(), c.folderOwner, 0), 0);
        ASSERT_EQ(chmod(c.folder.c_str(), c.folderMode), 0);
        fs::path link = c.folder / "x.txt";
        fs::remove(link);
        fs::create_symlink(target, link);
        ASSERT_EQ(lchown(link.c_str(), c.linkOwner, 0), 0);
        fs::path opened = link;
        if (c.chained) {
            opened = root / "mine.txt";
            fs::remove(opened);
            fs::create_symlink(link, opened);
        }
        OFSTRUCT of;
        HFILE out = OpenFile(dos(opened).c_str(), &of, OF_WRITE | OF_CREATE);
        bool profileWritten = WritePrivateProfileString("s", "k", "profile", dos(opened).c_str()) &&
                              WritePrivateProfileString(nullptr, nullptr, nullptr, nullptr);
        if (c.followed) {
            ASSERT_NE(out, HFILE_ERROR);
            EXPECT_EQ(_lwrite(out, "[s]\nk=new\n", 10), 10);
            EXPECT_EQ(_lclose(out), 0);
            EXPECT_TRUE(profileWritten);
            EXPECT_EQ(readFile(target), "[s]\nk=new\n"); // the file closed after the profile
        } else {
            EXPECT_EQ(out, HFILE_ERROR);
            EXPECT_EQ(of.nErrCode, 5);
            EXPECT_FALSE(profileWritten);
            EXPECT_EQ(readFile(target), "[s]\nk=old\n");
        }
        EXPECT_TRUE(fs::is_symlink(link));
        EXPECT_EQ(
            std::distance(fs::directory_iterator(target.parent_path()), fs::directory_iterator()),
            1);
        vx::registry().reset();
    }
}

// A replacement keeps the replaced file's owner, group and mode where the process may give
// them: made by root, it goes back to the file's user; a user who may not give the file's
// group keeps the file as their own, and the file is saved.
TEST_F(FilesTest, ReplacementKeepsTheOwnerGroupAndMode) {
    if (geteuid() != 0) {
        GTEST_SKIP() << "files of other users need root";
    }
    constexpr uid_t kUser = 4321;
    constexpr gid_t kGroup = 4322;
    fs::path file = root / "report.txt";
    writeFile(file, "old");
    ASSERT_EQ(chown(file.c_str(), kUser, kGroup), 0);
    ASSERT_EQ(chmod(file.c_str(), 0640), 0);
    HFILE out = _lcreat(dos(file).c_str(), 0);
    ASSERT_NE(out, HFILE_ERROR);
    EXPECT_EQ(_lwrite(out, "new", 3), 3);
    EXPECT_EQ(_lclose(out), 0);
    struct stat st {};
    ASSERT_EQ(stat(file.c_str(), &st), 0);
    EXPECT_EQ(readFile(file), "new");
    EXPECT_EQ(st.st_uid, kUser);
    EXPECT_EQ(st.st_gid, kGroup);
    EXPECT_EQ(st.st_mode & 07777, 0640u);

    // The user's own file in a group of root's, saved by the user.
    fs::path folder = root / "user";
    fs::create_directory(folder);
    ASSERT_EQ(chmod(root.c_str(), 0755), 0);
    ASSERT_EQ(chown(folder.c_str(), kUser, kUser), 0);
    fs::path own = folder / "report.txt";
    writeFile(own, "old");
    ASSERT_EQ(chown(own.c_str(), kUser, 0), 0);
    ASSERT_EQ(chmod(own.c_str(), 0664), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (setgroups(0, nullptr) != 0 || setresgid(kUser, kUser, kUser) != 0 ||
            setresuid(kUser, kUser, kUser) != 0) {
            _exit(2);
        }
        HFILE saved = _lcreat(dos(own).c_str(), 0);
        _exit(saved != HFILE_ERROR && _lwrite(saved, "new", 3) == 3 && _lclose(saved) == 0 ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    ASSERT_EQ(stat(own.c_str(), &st), 0);
    EXPECT_EQ(readFile(own), "new");
    EXPECT_EQ(st.st_uid, kUser);
    EXPECT_EQ(st.st_gid, kUser);
    EXPECT_EQ(st.st_mode & 07777, 0664u);
}

TEST_F(FilesTest, FullDiskLeavesTheOldFile) {
    faultfs::Mount disk = faultfs::Mount::Tmpfs(root / "disk", 64 * 1024);
    SKIP_UNLESS_FAULT(disk);
    fs::path file = root / "disk" / "report.txt";
    writeFile(file, "old report");
    // The old report has to be written before this, while there is still room for it.
    ASSERT_TRUE(faultfs::Fill(root / "disk"));
    OFSTRUCT of;
    HFILE out = OpenFile(dos(file).c_str(), &of, OF_WRITE | OF_CREATE);
    ASSERT_NE(out, HFILE_ERROR);
    std::string text(10000, 'x');
    // A short count and an error are both acceptable here. What counts is that the close then
    // reports the failure and does not put the partial file in place.
    EXPECT_NE(_lwrite(out, text.data(), static_cast<UINT>(text.size())), text.size());
    EXPECT_EQ(_lclose(out), HFILE_ERROR);
    EXPECT_EQ(readFile(file), "old report");
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root / "disk")) {
        names.push_back(entry.path().filename().string());
    }
    // Directory order is unspecified, so the names are sorted before they are compared.
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{".filler", "report.txt"}));
}

TEST_F(FilesTest, LeftOpenFilesCloseAtReset) {
    HFILE file = _lcreat(dos(root / "left").c_str(), 0);
    ASSERT_NE(file, HFILE_ERROR);
    vx::registry().reset();
    EXPECT_EQ(_lclose(file), HFILE_ERROR);
    // An HFILE is the host's descriptor number, which is why fcntl can be asked about it directly.
    EXPECT_EQ(fcntl(file, F_GETFD), -1); // the descriptor itself is closed
    EXPECT_TRUE(fs::is_empty(root));     // a created file that was never closed is not made
}

TEST_F(FilesTest, DrivesAndPathMapping) {
    // Drives are numbered from 1 for A, so 3 is C, the only drive tested here that can be
    // selected.
    EXPECT_EQ(GetCurrentDrive(), 3);
    EXPECT_TRUE(SetCurrentDrive(3));
    EXPECT_FALSE(SetCurrentDrive(1));

    ASSERT_TRUE(ChangeDir(dos(root).c_str()));
    std::string here = fs::current_path().string();
    struct Case {
        const char* dos;
        std::string host; // empty: no host path
    };
    // Both slashes separate: "C:/a/b/../c/" drops b and the trailing slash to give "/a/c". A ".."
    // at the root stays at the root, and "C:" without a slash means the current directory. Letter
    // case is kept.
    for (const Case& c :
         {Case{"c:\\home\\ann", "/home/ann"}, Case{"C:/a/b/../c/", "/a/c"}, Case{"C:\\", "/"},
          Case{"\\..\\x", "/x"}, Case{"C:", here}, Case{"c:name.txt", here + "/name.txt"},
          Case{"sub\\F.Txt", here + "/sub/F.Txt"}, Case{"d:\\x", ""}, Case{"", ""}}) {
        // Starting from zeroes lets the failing rows compare with an empty string as well.
        char host[512] = {};
        EXPECT_EQ(DosPathToHost(c.dos, host, sizeof host), !c.host.empty()) << c.dos;
        EXPECT_EQ(std::string(host), c.host) << c.dos;
    }
    char small[4];
    // "/home/ann" needs ten bytes with its terminator; the call fails rather than cut the path to
    // four.
    EXPECT_FALSE(DosPathToHost("c:\\home\\ann", small, sizeof small));
    EXPECT_FALSE(DosPathToHost(nullptr, small, sizeof small));
}

} // namespace
