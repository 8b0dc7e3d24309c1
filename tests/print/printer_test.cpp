// Printer DCs: the PDF driver's pages and text, the escapes of a job, the abort procedure,
// failures, and the CUPS default printer.
#include "print_fixture.h"

#include "fault_fs.h"
#include "windows.h"

#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace {
// Reads in binary, so the bytes compare exactly. A file that cannot be opened gives an empty
// string, so a port file that has vanished also fails a comparison with its old contents.
std::string FileText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}
} // namespace

namespace {

// The abort procedure gets only a DC and a code, so what it saw and when it should cancel are kept
// in globals. The fixture's SetUp resets the counters, and a test that runs several jobs on one DC
// must reset gAbortCalls itself to count from the start again.
int gAbortCalls = 0;
int gAbortFalseAt = 0; // the call that cancels; 0: never
HDC gAbortDc;
int gAbortCode = -1;

// Calls are numbered from 1, so a gAbortFalseAt of 0 matches none. Only the matching call returns
// FALSE; a later call returns TRUE again.
BOOL CountingAbortProc(HDC hdc, int code) {
    ++gAbortCalls;
    gAbortDc = hdc;
    gAbortCode = code;
    return gAbortCalls != gAbortFalseAt;
}

// Escape takes its input as a character pointer; here the pointer value is itself the procedure's
// address, not the address of some text.
LPCSTR AsEscapeData(ABORTPROC_T proc) {
    return reinterpret_cast<LPCSTR>(proc);
}

class PdfPrinterTest : public PrintTest {
  protected:
    // The base SetUp must come first, because it sets root, from which the port's path is built.
    void SetUp() override {
        PrintTest::SetUp();
        out = root / "out.pdf";
        gAbortCalls = 0;
        gAbortFalseAt = 0;
        gAbortCode = -1;
    }
    // The port is taken from out at the time of the call, so a test that wants another port
    // assigns out before it calls this.
    HDC open() { return CreateDC("PDF", "PDF", out.c_str(), nullptr); }

    fs::path out;
};

TEST_F(PdfPrinterTest, PageSizeResolutionAndFontAreThePrinters) {
    HDC dc = open();
    ASSERT_TRUE(dc);
    // A4 at 300 DPI less a quarter inch all round.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2480 - 150);
    // 210 x 297 mm at 300 units to the inch is 2480 x 3508. A quarter inch is 75 units, and the
    // two opposite margins take 150 from each dimension.
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 3508 - 150);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSX), 300);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
    TEXTMETRIC tm;
    ASSERT_TRUE(GetTextMetrics(dc, &tm));
    // 12-point Courier: ten characters to the inch, a line of about 50 device units.
    EXPECT_NEAR(tm.tmAveCharWidth, 30, 1);
    EXPECT_EQ(tm.tmMaxCharWidth, tm.tmAveCharWidth);
    // 12 points are 12 * 300 / 72 = 50 units, which makes the lower bound; the rest of the range
    // leaves room for the font's own line height.
    EXPECT_GE(tm.tmHeight, 50);
    EXPECT_LE(tm.tmHeight, 70);
    // The low word of the result is the width: ten characters of about 30 units, 300 in all.
    EXPECT_EQ(LOWORD(GetTextExtent(dc, "0123456789", 10)), 10 * tm.tmAveCharWidth);
    EXPECT_TRUE(DeleteDC(dc));

    // The paper is changed between two DCs, so the second one has to show the new size: 8.5 x 11
    // inches is 2550 x 3300 units.
    setenv("PAPERSIZE", "letter", 1);
    dc = open();
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 2550 - 150);
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 3300 - 150);
    POINT paper;
    // This escape reports the whole sheet, without the 150 units that HORZRES and VERTRES leave
    // out.
    EXPECT_GT(Escape(dc, GETPHYSPAGESIZE, 0, nullptr, &paper), 0);
    EXPECT_EQ(paper.x, 2550);
    EXPECT_EQ(paper.y, 3300);
    DeleteDC(dc);
}

TEST_F(PdfPrinterTest, JobWritesEachFrameAsAPageWithItsText) {
    WriteProfileString("windows", "Device", ("PDF,PDF," + out.string()).c_str());
    char entry[128];
    ASSERT_GT(GetProfileString("windows", "Device", "", entry, sizeof entry), 0);
    EXPECT_EQ(std::string(entry), "PDF,PDF," + out.string());

    HDC dc = open();
    ASSERT_TRUE(dc);
    ASSERT_GT(Escape(dc, SETABORTPROC, 0, AsEscapeData(CountingAbortProc), nullptr), 0);
    // STARTDOC takes the name up to its NUL, whatever the count says.
    ASSERT_GT(Escape(dc, STARTDOC, 4, "PrntFile text", nullptr), 0);
    EXPECT_FALSE(fs::exists(out)); // the port's file appears when the job has ended well
    TextOut(dc, 0, 1000, "Alpha", 5);
    TextOut(dc, 600, 2000, "Beta", 4);
    EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    // With no stops given, the default ones apply, eight average character widths apart. The count
    // of 11 covers both words and the tab.
    TabbedTextOut(dc, 0, 0, "Gamma\tDelta", 11, 0, nullptr, 0);
    EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    EXPECT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
    // The abort procedure ran after each page and at the end, with the DC and 0.
    EXPECT_EQ(gAbortCalls, 3);
    EXPECT_EQ(gAbortDc, dc);
    EXPECT_EQ(gAbortCode, 0);
    EXPECT_TRUE(DeleteDC(dc));

    ASSERT_EQ(PdfPages(out), 2);
    EXPECT_NE(PdfPageText(out, 1).find("Alpha"), std::string::npos);
    EXPECT_NE(PdfPageText(out, 1).find("Beta"), std::string::npos);
    EXPECT_EQ(PdfPageText(out, 1).find("Gamma"), std::string::npos);
    EXPECT_NE(PdfPageText(out, 2).find("Gamma"), std::string::npos);
    // The whole name must be in the PDF's information, although STARTDOC was given a count of only
    // 4.
    EXPECT_NE(RunCommand("pdfinfo '" + out.string() + "'").find("PrntFile text"),
              std::string::npos);

    // Device units are 1/300 inch from the corner of the printable area (18 pt in).
    auto [ax, ay] = WordOrigin(out, 1, "Alpha");
    EXPECT_NEAR(ax, 18.0, 1.5);
    // A unit is 72 / 300 = 0.24 points, so y = 1000 lies 240 points below the margin, at 258 from
    // the top of the sheet.
    EXPECT_NEAR(ay, 18.0 + 1000 * 0.24, 3.0);
    auto [bx, by] = WordOrigin(out, 1, "Beta");
    EXPECT_NEAR(bx, 18.0 + 600 * 0.24, 1.5);
    // Taking the difference of two words cancels the margin and the font's offset within its line,
    // so the tolerance can be tighter than for Alpha alone.
    EXPECT_NEAR(by - ay, 1000 * 0.24, 1.0);
    // The tab moved Delta to eight character widths: 240 units.
    auto [dx, dy] = WordOrigin(out, 2, "Delta");
    EXPECT_NEAR(dx, 18.0 + 240 * 0.24, 1.5);
}

TEST_F(PdfPrinterTest, AbortProcThatCancelsAbandonsTheJob) {
    HDC dc = open();
    Escape(dc, SETABORTPROC, 0, AsEscapeData(CountingAbortProc), nullptr);
    // The first NEWFRAME makes call 1 and goes through; the second makes call 2 and is cancelled.
    gAbortFalseAt = 2;
    ASSERT_GT(Escape(dc, STARTDOC, 13, "Cancelled", nullptr), 0);
    TextOut(dc, 0, 0, "One", 3);
    EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    TextOut(dc, 0, 0, "Two", 3);
    EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), SP_APPABORT);
    EXPECT_FALSE(fs::exists(out));
    // The cancel has already ended the job, so these calls get the plain error of a DC without a
    // document, not SP_APPABORT a second time.
    EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), SP_ERROR);
    EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), SP_ERROR);

    // The DC prints again: a new document starts afresh.
    gAbortFalseAt = 0;
    ASSERT_GT(Escape(dc, STARTDOC, 0, "Again", nullptr), 0);
    TextOut(dc, 0, 0, "Three", 5);
    EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    EXPECT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
    DeleteDC(dc);
    // One page, not two or three: the pages of the cancelled document must not turn up in the new
    // one.
    ASSERT_EQ(PdfPages(out), 1);
    EXPECT_NE(PdfPageText(out, 1).find("Three"), std::string::npos);
}

TEST_F(PdfPrinterTest, CancelAtEndDocLeavesNoFile) {
    HDC dc = open();
    Escape(dc, SETABORTPROC, 0, AsEscapeData(CountingAbortProc), nullptr);
    // With a single page, call 1 comes from NEWFRAME and call 2 from ENDDOC, so the cancel arrives
    // after the last page is complete.
    gAbortFalseAt = 2;
    Escape(dc, STARTDOC, 0, "x", nullptr);
    EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), SP_APPABORT);
    EXPECT_FALSE(fs::exists(out));
    DeleteDC(dc);
}

TEST_F(PdfPrinterTest, AbortDocAndDeleteDcDiscardTheDocument) {
    HDC dc = open();
    Escape(dc, STARTDOC, 0, "x", nullptr);
    Escape(dc, NEWFRAME, 0, nullptr, nullptr);
    EXPECT_GT(Escape(dc, ABORTDOC, 0, nullptr, nullptr), 0);
    EXPECT_FALSE(fs::exists(out));
    // The first ABORTDOC ended the job, so there is nothing left to abort.
    EXPECT_EQ(Escape(dc, ABORTDOC, 0, nullptr, nullptr), SP_ERROR);

    Escape(dc, STARTDOC, 0, "y", nullptr);
    Escape(dc, NEWFRAME, 0, nullptr, nullptr);
    // Deleting the DC with a document still open must discard it, both the port's file and any
    // temporary one.
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(fs::exists(out));
    EXPECT_TRUE(fs::is_empty(root / "tmp"));
    // The fixture's tmp directory is one of the two entries; a partly written file beside out.pdf
    // would raise the count.
    EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 2);
    EXPECT_EQ(Escape(dc, STARTDOC, 0, "z", nullptr), SP_ERROR);
}

TEST_F(PdfPrinterTest, StartDocFailsCleanlyWhenThePortCannotBeWritten) {
    out = root / "missing" / "out.pdf";
    HDC dc = open();
    // A port that cannot be written does not stop CreateDC; the failure shows only at STARTDOC.
    ASSERT_TRUE(dc);
    EXPECT_LT(Escape(dc, STARTDOC, 0, "x", nullptr), 0);
    EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), SP_ERROR);
    EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), SP_ERROR);
    EXPECT_TRUE(DeleteDC(dc));
    EXPECT_FALSE(fs::exists(root / "missing"));
}

// A job to a port's existing file replaces it only when the job ends well: a cancelled,
// abandoned or failed job leaves the old file as it was and nothing beside it.
TEST_F(PdfPrinterTest, OnlyAJobThatEndsWellReplacesThePortsFile) {
    // Names whatever lies beside the port's file, apart from the vexil and tmp directories, so
    // that a leftover temporary file is seen.
    auto others = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(out.parent_path())) {
            if (entry.path() != out && entry.path().filename() != "vexil" &&
                entry.path().filename() != "tmp") {
                names.push_back(entry.path().filename().string());
            }
        }
        return names;
    };
    const std::string old = "%PDF-1.4 the user's own document";
    std::ofstream(out) << old;
    // Owner-only access is set here so that the end of the test can tell whether the new file kept
    // the old one's permissions.
    fs::permissions(out, fs::perms::owner_read | fs::perms::owner_write);
    HDC dc = open();
    Escape(dc, SETABORTPROC, 0, AsEscapeData(CountingAbortProc), nullptr);
    for (int cancelAt : {1, 2}) { // at the first page break, at ENDDOC
        gAbortCalls = 0;
        gAbortFalseAt = cancelAt;
        ASSERT_GT(Escape(dc, STARTDOC, 0, "x", nullptr), 0);
        TextOut(dc, 0, 0, "Lost", 4);
        // With cancelAt 1 the page break itself is cancelled and ENDDOC is skipped. With 2 the
        // page succeeds and ENDDOC has to report the cancel.
        if (Escape(dc, NEWFRAME, 0, nullptr, nullptr) > 0) {
            EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), SP_APPABORT);
        }
        EXPECT_EQ(FileText(out), old) << cancelAt;
        EXPECT_TRUE(others().empty()) << cancelAt;
    }
    gAbortFalseAt = 0;
    ASSERT_GT(Escape(dc, STARTDOC, 0, "x", nullptr), 0);
    Escape(dc, ABORTDOC, 0, nullptr, nullptr);
    EXPECT_EQ(FileText(out), old);
    ASSERT_GT(Escape(dc, STARTDOC, 0, "x", nullptr), 0);
    TextOut(dc, 0, 0, "Kept", 4);
    Escape(dc, NEWFRAME, 0, nullptr, nullptr);
    // Even a finished page leaves the old contents in place; only the ENDDOC below may replace
    // them.
    EXPECT_EQ(FileText(out), old);
    EXPECT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
    DeleteDC(dc);
    EXPECT_NE(PdfPageText(out, 1).find("Kept"), std::string::npos);
    EXPECT_EQ(fs::status(out).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(others().empty());
}

// A device or a FIFO as the port, or a read-only file, is refused at STARTDOC, at once, and
// never written or removed.
TEST_F(PdfPrinterTest, PortThatIsNoWritableRegularFileIsRefused) {
    // Opening a FIFO for writing normally waits for a reader, and there is none here, so a driver
    // that simply opened the port would hang the test.
    fs::path fifo = root / "fifo.pdf";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    fs::path readOnly = root / "kept.pdf";
    std::ofstream(readOnly) << "kept";
    // Root can usually open such a file for writing in spite of its mode, yet the refusal is
    // expected whoever runs the test.
    fs::permissions(readOnly, fs::perms::owner_read);
    std::vector<fs::path> ports = {fifo, readOnly};
    // A device node of the test's own, as /dev/full (only root may make one).
    fs::path full = root / "full";
    if (::mknod(full.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0) {
        ports.push_back(full);
    }
    for (const fs::path& port : ports) {
        HDC dc = CreateDC("PDF", "PDF", port.c_str(), nullptr);
        ASSERT_TRUE(dc) << port;
        EXPECT_EQ(Escape(dc, STARTDOC, 0, "x", nullptr), SP_ERROR) << port;
        EXPECT_TRUE(DeleteDC(dc));
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_EQ(FileText(readOnly), "kept");
    // Holds both ways: if the node could be made, it must still be a device after the refused job;
    // if not, nothing may exist at that path.
    EXPECT_EQ(ports.size() == 3, fs::is_character_file(full));
}

TEST_F(PdfPrinterTest, FullDiskFailsTheJobAndKeepsTheOldFile) {
    faultfs::Mount disk = faultfs::Mount::Tmpfs(root / "disk", 64 * 1024);
    SKIP_UNLESS_FAULT(disk);
    out = root / "disk" / "out.pdf";
    std::ofstream(out) << "old";
    // The old file is written before the disk is filled, so the job finds a valid port but no room
    // for its output.
    ASSERT_TRUE(faultfs::Fill(root / "disk"));
    HDC dc = open();
    ASSERT_GT(Escape(dc, STARTDOC, 0, "x", nullptr), 0);
    int result = 1;
    // Buffering may delay the error, so pages are sent until one fails, at most 20. If all
    // succeed, ENDDOC must report it; either way the result is SP_OUTOFDISK.
    for (int page = 0; page < 20 && result > 0; ++page) {
        TextOut(dc, 0, 0, "Page", 4);
        result = Escape(dc, NEWFRAME, 0, nullptr, nullptr);
    }
    if (result > 0) {
        result = Escape(dc, ENDDOC, 0, nullptr, nullptr);
    }
    EXPECT_EQ(result, SP_OUTOFDISK);
    DeleteDC(dc);
    EXPECT_EQ(FileText(out), "old");
    EXPECT_EQ(std::distance(fs::directory_iterator(root / "disk"), fs::directory_iterator()), 2);
}

TEST_F(PdfPrinterTest, DosPortNamesAHostFile) {
    std::string dos = "C:" + out.string();
    for (char& c : dos) {
        c = c == '/' ? '\\' : c;
    }
    // The driver's name is given in lower case and the device name is arbitrary: neither may keep
    // the PDF driver from being chosen.
    HDC dc = CreateDC("pdf", "Any Name", dos.c_str(), nullptr);
    ASSERT_TRUE(dc);
    Escape(dc, STARTDOC, 0, "x", nullptr);
    TextOut(dc, 0, 0, "Dos", 3);
    Escape(dc, NEWFRAME, 0, nullptr, nullptr);
    EXPECT_GT(Escape(dc, ENDDOC, 0, nullptr, nullptr), 0);
    DeleteDC(dc);
    EXPECT_EQ(PdfPages(out), 1);
}

TEST_F(PrintTest, UnknownDriversAndForeignDcsFail) {
    EXPECT_FALSE(CreateDC(nullptr, "PDF", "/tmp/x.pdf", nullptr));
    EXPECT_FALSE(CreateDC("HPPCL", "LaserJet", "LPT1:", nullptr));
    EXPECT_FALSE(CreateDC("PDF", "PDF", nullptr, nullptr));
    EXPECT_FALSE(CreateDC("PDF", "PDF", "D:\\out.pdf", nullptr));
    EXPECT_FALSE(CreateDC("CUPS", "", "", nullptr));
    // A memory DC is valid but has no printer behind it; the other two handles stand for no DC at
    // all.
    HDC memory = CreateCompatibleDC(HDC());
    for (HDC dc : {memory, HDC(0), HDC(0x7777)}) {
        EXPECT_EQ(Escape(dc, STARTDOC, 0, "x", nullptr), SP_ERROR);
        EXPECT_EQ(Escape(dc, NEWFRAME, 0, nullptr, nullptr), SP_ERROR);
    }
    DeleteDC(memory);
}

TEST_F(PrintTest, TabbedTextOutStops) {
    HDC dc = CreateDC("PDF", "PDF", (root / "t.pdf").c_str(), nullptr);
    TEXTMETRIC tm;
    GetTextMetrics(dc, &tm);
    int w = tm.tmAveCharWidth; // a fixed-pitch font: every character is this wide
    const int one[] = {100};
    const int list[] = {50, 400};
    // Each width is where the text ends. In the third case "ab" ends at 2w and the stops count
    // from 5w, so the tab goes to 5w itself and "c" ends at 6w.
    struct Case {
        const char* text;
        int count;
        const int* stops;
        int origin;
        int width;
    } cases[] = {
        {"ab\tc", 0, nullptr, 0, 8 * w + w},     {"\t\tc", 0, nullptr, 0, 16 * w + w},
        {"ab\tc", 0, nullptr, 5 * w, 5 * w + w}, // stops count from the origin
        {"abcd\tc", 1, one, 0, 200 + w},         // 4w = 120: next multiple of 100
        {"ab\tc\td", 2, list, 0, 400 + 2 * w},   // 2w = 60 passes 50: 400, then stays
    };
    for (const Case& c : cases) {
        // A count of -1 makes the call measure the text up to its NUL.
        LONG r = TabbedTextOut(dc, 0, 0, c.text, -1, c.count, c.stops, c.origin);
        EXPECT_EQ(LOWORD(r), c.width) << c.text;
        EXPECT_EQ(HIWORD(r), tm.tmHeight);
    }
    EXPECT_EQ(TabbedTextOut(HDC(0x7777), 0, 0, "x", 1, 0, nullptr, 0), 0);
    DeleteDC(dc);
}

TEST_F(PrintTest, WithoutDeviceOrCupsThereIsNoPrinter) {
    // The buffer starts with other text, so the test can tell that the empty default was really
    // copied into it.
    char entry[128] = "unchanged";
    EXPECT_EQ(GetProfileString("windows", "Device", "", entry, sizeof entry), 0);
    EXPECT_STREQ(entry, "");
}

TEST_F(PrintTest, CupsDefaultAnswersForAMissingDevice) {
    setenv("LPDEST", "Office_Laser", 1);
    char entry[128];
    ASSERT_GT(GetProfileString("windows", "Device", "", entry, sizeof entry), 0);
    // The entry reads device, driver, port; for a CUPS queue the queue's name serves as both
    // device and port.
    EXPECT_STREQ(entry, "Office_Laser,CUPS,Office_Laser");
    // An entry of WIN.INI, even an empty one, wins over the default.
    WriteProfileString("windows", "Device", "");
    EXPECT_EQ(GetProfileString("windows", "Device", "", entry, sizeof entry), 0);
}

TEST_F(PrintTest, CupsJobFailsAtEndDocWithoutAServer) {
    HDC dc = CreateDC("CUPS", "Office_Laser", "Office_Laser", nullptr);
    ASSERT_TRUE(dc);
    EXPECT_EQ(GetDeviceCaps(dc, LOGPIXELSY), 300);
    // Starting the document and ending a page need no server, since the pages are spooled to a
    // file first; the missing server shows only at ENDDOC.
    ASSERT_GT(Escape(dc, STARTDOC, 0, "Job", nullptr), 0);
    TextOut(dc, 0, 0, "Queued", 6);
    EXPECT_GT(Escape(dc, NEWFRAME, 0, nullptr, nullptr), 0);
    EXPECT_EQ(Escape(dc, ENDDOC, 0, nullptr, nullptr), SP_ERROR);
    // The spooled file does not stay behind.
    EXPECT_TRUE(fs::is_empty(root / "tmp"));
    DeleteDC(dc);
}

} // namespace
