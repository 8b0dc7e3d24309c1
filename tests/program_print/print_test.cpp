// Printing the split list: the pages as printed, more than one page, the error boxes, and
// Cancel in the abort dialog. The list comes from a stand-in for the Split Times dialog
// whose Print button calls PrintSplitTimes.
#include "program/fixture.h"

#include "core/registry.h"
#include "fault_fs.h"

#include "print/pdf_text.h"
#include "splits/print.h"

#include <cmath>
#include <fstream>
#include <set>
#include <sys/stat.h>
#include <sys/sysmacros.h>

namespace vxtest {
namespace {

constexpr int kPrintButton = 308;
constexpr int kSplitList = 301;
constexpr UINT WM_PRESSKEY = WM_USER + 1; // to the host: a key for the window with the focus

// What the host saw of the job while it ran, from inside the abort procedure's pumping.
struct DuringJob {
    bool seen = false;
    bool abortVisible = false;
    bool hostEnabled = true;
    bool cancelFocused = false;
    std::string caption;
};
DuringJob gDuring;

BOOL HostProc(HWND hDlg, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        return TRUE;
    case WM_COMMAND:
        if (wParam == kPrintButton) {
            PrintSplitTimes(hDlg);
        }
        return TRUE;
    case WM_PRESSKEY: {
        gDuring.seen = true;
        gDuring.abortVisible = app.hDlgPrint && IsWindowVisible(app.hDlgPrint);
        gDuring.hostEnabled = IsWindowEnabled(hDlg);
        gDuring.cancelFocused = app.hDlgPrint && GetFocus() == GetDlgItem(app.hDlgPrint, IDCANCEL);
        char sz[32] = "";
        GetWindowText(app.hDlgPrint, sz, sizeof sz);
        gDuring.caption = sz;
        PostMessage(GetFocus(), WM_KEYDOWN, wParam, 0);
        PostMessage(GetFocus(), WM_KEYUP, wParam, 0);
        return TRUE;
    }
    }
    return FALSE;
}

class PrintTest : public ProgramTest {
  protected:
    void SetUp() override {
        ProgramTest::SetUp();
        gDuring = {};
        // Short: the Device entry is read into 80 characters.
        pdf =
            std::filesystem::temp_directory_path() / ("vxp-" + std::to_string(::getpid()) + ".pdf");
        std::filesystem::remove(pdf);
        setenv("CUPS_SERVER", (configHome_ / "no-cups").c_str(), 1);
        setenv("PAPERSIZE", "a4", 1);
        unsetenv("LPDEST");
        unsetenv("PRINTER");
        startProgram();
    }
    virtual void startProgram() {
        start();
        std::lock_guard guard(vx::registry().programLock());
        strcpy(app.szStartClock, "10:00:00");
        host = CreateDialog(app.hInst, "PrintHost", app.hWndMain, (FARPROC)HostProc);
        ASSERT_TRUE(host);
    }
    void TearDown() override {
        // Once the program thread has ended: the environment changes only on one thread.
        ProgramTest::TearDown();
        unsetenv("CUPS_SERVER");
        std::filesystem::remove(pdf);
    }

    void device(const std::string& entry) {
        std::lock_guard guard(vx::registry().programLock());
        WriteProfileString("windows", "Device", entry.c_str());
    }
    void printToPdf() { device("PDF,PDF," + pdf.string()); }
    // Fills the list with `count` splits as the Split Times dialog shows them.
    void splits(int count) {
        std::lock_guard guard(vx::registry().programLock());
        HWND list = GetDlgItem(host, kSplitList);
        for (int i = 0; i < count; i++) {
            char sz[64];
            snprintf(sz, sizeof sz, "0:%02d:%02d   at    10:%02d:%02d", i / 60 % 60, i % 60,
                     i / 60 % 60, i % 60);
            SendMessage(list, LB_ADDSTRING, 0, (LPARAM)sz);
        }
    }
    // Presses Print; with a key, that key goes to the focus as soon as the job pumps.
    void print(int key = 0) {
        {
            std::lock_guard guard(vx::registry().programLock());
            PostMessage(host, WM_COMMAND, kPrintButton, 0);
            if (key) {
                PostMessage(host, WM_PRESSKEY, static_cast<WPARAM>(key), 0);
            }
        }
        h->idle();
    }
    // The printer's line height and last line, measured as the program measures them.
    std::pair<int, int> pageMetrics() {
        std::lock_guard guard(vx::registry().programLock());
        HDC dc = CreateDC("PDF", "PDF", pdf.c_str(), nullptr);
        TEXTMETRIC tm;
        GetTextMetrics(dc, &tm);
        int lineHeight = tm.tmHeight + tm.tmExternalLeading;
        int lines = GetDeviceCaps(dc, VERTRES) / lineHeight - 1;
        DeleteDC(dc);
        return {lineHeight, lines};
    }
    // The printed line (0 is the top of the printable area) that a word starts on.
    int lineOf(int page, const std::string& word, int lineHeight) {
        auto [x, y] = WordOrigin(pdf, page, word);
        if (y < 0) {
            return -1;
        }
        double units = (y - 18.0) / 0.24; // the text's top lies a little below the line's top
        return static_cast<int>(std::floor(units / lineHeight + 0.05));
    }
    double unitsFromLeft(int page, const std::string& word) {
        return (WordOrigin(pdf, page, word).first - 18.0) / 0.24;
    }
    bool hostEnabled() {
        std::lock_guard guard(vx::registry().programLock());
        return IsWindowEnabled(host);
    }

    HWND host;
    std::filesystem::path pdf;
};

TEST_F(PrintTest, FirstPageHoldsTheHeadingAndTheSplitsFromLineSix) {
    printToPdf();
    splits(2);
    print();
    EXPECT_TRUE(h->boxes().empty());
    ASSERT_EQ(PdfPages(pdf), 1);
    auto [lineHeight, lines] = pageMetrics();
    EXPECT_EQ(PdfPageWords(pdf, 1), "Vexil Vers. 0.9 12/22/26 Split Time Clock Time "
                                    "---------------- ---------- Start at 10:00:00 "
                                    "0 0:00:00 at 10:00:00 1 0:00:01 at 10:00:01 ");
    struct Expect {
        const char* word;
        int line;
        int tabs; // tab stops (8 characters of 30 units) before the word
    } expected[] = {
        {"Vexil", 1, -1},   {"Split", 2, 1},   {"Clock", 2, 3},   {"Start", 5, 1},
        {"10:00:00", 5, 3}, {"0:00:00", 6, 1}, {"0:00:01", 7, 1},
    };
    for (const Expect& e : expected) {
        EXPECT_EQ(lineOf(1, e.word, lineHeight), e.line) << e.word;
        if (e.tabs >= 0) {
            EXPECT_NEAR(unitsFromLeft(1, e.word), e.tabs * 240, 6) << e.word;
        }
    }
    // The split number sits at the left, after three blanks: "   0", "   1".
    EXPECT_NEAR(unitsFromLeft(1, "0"), 3 * 30, 6);
    EXPECT_EQ(lineOf(1, "1", lineHeight), 7);
    EXPECT_TRUE(hostEnabled());
    EXPECT_FALSE(app.hDlgPrint);
}

TEST_F(PrintTest, EverySplitIsPrintedOnceAcrossPagesWithoutAnEmptyLastPage) {
    auto [lineHeight, lines] = pageMetrics();
    int first = lines - 5; // splits on the first page
    struct Case {
        int count;
        int pages;
    } cases[] = {{0, 1}, {first, 1}, {first + 1, 2}, {first + lines, 2}, {first + lines + 3, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("splits: " + std::to_string(c.count));
        printToPdf();
        {
            std::lock_guard guard(vx::registry().programLock());
            SendDlgItemMessage(host, kSplitList, LB_RESETCONTENT, 0, 0);
        }
        splits(c.count);
        print();
        ASSERT_EQ(PdfPages(pdf), c.pages);
        std::string all;
        for (int p = 1; p <= c.pages; p++) {
            all += PdfPageWords(pdf, p);
        }
        for (int i = 0; i < c.count; i++) {
            char sz[32];
            snprintf(sz, sizeof sz, " %d 0:%02d:%02d at 10:", i, i / 60 % 60, i % 60);
            size_t at = all.find(sz);
            EXPECT_NE(at, std::string::npos) << sz;
            EXPECT_EQ(all.find(sz, at + 1), std::string::npos) << sz;
        }
        if (c.pages > 1) {
            // Later pages start on line 1 with the next split and carry no heading.
            char sz[16];
            snprintf(sz, sizeof sz, "0:%02d:%02d", first / 60 % 60, first % 60);
            EXPECT_EQ(lineOf(2, sz, lineHeight), 1);
            EXPECT_EQ(PdfPageWords(pdf, 2).find("Vexil"), std::string::npos);
        }
    }
    EXPECT_TRUE(h->boxes().empty());
}

TEST_F(PrintTest, DeviceEntryBlanksAfterCommasAreSkipped) {
    std::string path = pdf.string();
    struct Case {
        std::string entry;
        bool printer;
    } cases[] = {
        {"PDF,PDF," + path, true},
        {"My Printer, PDF,   " + path, true},
        {"PDF,PDF ," + path, false}, // the blank stays in the driver name
        {"PDF,PDF", false},
        {"PDF", false},
        {"", false},
    };
    for (const Case& c : cases) {
        device(c.entry);
        std::lock_guard guard(vx::registry().programLock());
        HDC dc = GetPrinterDC();
        EXPECT_EQ(static_cast<bool>(dc), c.printer) << c.entry;
        DeleteDC(dc);
    }
}

TEST_F(PrintTest, ErrorBoxesWhenThereIsNoPrinterOrTheJobCannotStart) {
    // A port that is a FIFO or a device is refused, and stays.
    std::filesystem::path fifo = pdf.string() + ".fifo";
    std::filesystem::path node = pdf.string() + ".dev";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0644), 0);
    bool haveNode = ::mknod(node.c_str(), S_IFCHR | 0666, makedev(1, 7)) == 0; // as /dev/full
    struct Case {
        std::string entry; // "" : no Device entry at all
        const char* text;
    } cases[] = {
        {"", "ERROR!\nCannot Print Data!"},
        {"PDF,PDF,/nonexistent/dir/p.pdf", "Unable to start print job"},
        {"PDF,PDF," + fifo.string(), "Unable to start print job"},
        {haveNode ? "PDF,PDF," + node.string() : "",
         haveNode ? "Unable to start print job" : "ERROR!\nCannot Print Data!"},
    };
    for (const Case& c : cases) {
        size_t shown = h->boxes().size();
        {
            std::lock_guard guard(vx::registry().programLock());
            WriteProfileString("windows", "Device", c.entry.empty() ? nullptr : c.entry.c_str());
        }
        splits(3);
        print();
        const vx::test::BoxRecord* box = h->openBox();
        ASSERT_TRUE(box) << c.text;
        EXPECT_EQ(box->text, c.text);
        EXPECT_EQ(box->flags, static_cast<UINT>(MB_ICONSTOP));
        EXPECT_EQ(box->owner, host);
        EXPECT_EQ(box->caption, "Error");
        h->answerBox(IDOK);
        EXPECT_EQ(h->boxes().size(), shown + 1);
        EXPECT_FALSE(app.hDlgPrint);
        EXPECT_TRUE(hostEnabled());
        EXPECT_FALSE(std::filesystem::exists("/nonexistent/dir/p.pdf"));
    }
    EXPECT_TRUE(std::filesystem::is_fifo(fifo));
    EXPECT_EQ(haveNode, std::filesystem::is_character_file(node));
    std::filesystem::remove(fifo);
    std::filesystem::remove(node);
}

TEST_F(PrintTest, CancelInTheAbortDialogEndsTheJob) {
    auto [lineHeight, lines] = pageMetrics();
    struct Case {
        int key;
        int splits; // three fit one page: the cancel comes at its only page break
    } cases[] = {{VK_ESCAPE, 2 * lines}, {VK_RETURN, 2 * lines}, {VK_SPACE, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE("key " + std::to_string(c.key) + ", splits " + std::to_string(c.splits));
        gDuring = {};
        printToPdf();
        {
            std::lock_guard guard(vx::registry().programLock());
            SendDlgItemMessage(host, kSplitList, LB_RESETCONTENT, 0, 0);
        }
        splits(c.splits);
        print(c.key);
        // While pages went out: the abort dialog up with Cancel focused, the host disabled.
        ASSERT_TRUE(gDuring.seen);
        EXPECT_TRUE(gDuring.abortVisible);
        EXPECT_EQ(gDuring.caption, "PrntFile");
        EXPECT_TRUE(gDuring.cancelFocused);
        EXPECT_FALSE(gDuring.hostEnabled);
        // Cancelled at the first page break: no document, no box, everything back.
        EXPECT_FALSE(std::filesystem::exists(pdf));
        EXPECT_TRUE(h->boxes().empty());
        EXPECT_TRUE(app.bUserAbort);
        EXPECT_FALSE(app.hDlgPrint);
        EXPECT_EQ(h->findWindow("PrntFile"), HWND());
        EXPECT_TRUE(hostEnabled());
    }
}

TEST_F(PrintTest, FailedSubmissionToTheQueueIsReported) {
    device("Office_Laser,CUPS,Office_Laser");
    splits(1);
    print();
    const vx::test::BoxRecord* box = h->openBox();
    ASSERT_TRUE(box);
    EXPECT_EQ(box->text, "Unable to finish print job");
    EXPECT_EQ(box->owner, host);
    h->answerBox(IDOK);
    EXPECT_TRUE(hostEnabled());
}

// A job that fails on a full disk says so, as a failure at its end does, and the old PDF
// stays whole; a failed page is not taken for the user's cancel.
TEST_F(PrintTest, FullDiskShowsTheFailureBoxAndKeepsTheOldPdf) {
    std::filesystem::path folder = configHome_ / "disk";
    faultfs::Mount disk = faultfs::Mount::Tmpfs(folder, 64 * 1024);
    SKIP_UNLESS_FAULT(disk);
    std::filesystem::path old = folder / "splits.pdf";
    std::ofstream(old) << "%PDF-1.5 the old document";
    ASSERT_TRUE(faultfs::Fill(folder));
    device("PDF,PDF," + old.string());
    for (int count : {3, 200}) { // a failure at the end of the job, and at a page break
        SCOPED_TRACE(std::to_string(count) + " splits");
        {
            std::lock_guard guard(vx::registry().programLock());
            SendDlgItemMessage(host, kSplitList, LB_RESETCONTENT, 0, 0);
        }
        splits(count);
        print();
        const vx::test::BoxRecord* box = h->openBox();
        ASSERT_TRUE(box);
        EXPECT_EQ(box->text, "Unable to finish print job");
        EXPECT_EQ(box->flags, static_cast<UINT>(MB_ICONSTOP));
        EXPECT_EQ(box->owner, host);
        h->answerBox(IDOK);
        EXPECT_FALSE(app.bUserAbort);
        EXPECT_FALSE(app.hDlgPrint);
        EXPECT_TRUE(hostEnabled());
        std::ifstream in(old);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "%PDF-1.5 the old document");
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder),
                                std::filesystem::directory_iterator()),
                  2); // the PDF and the filler
    }
}

// The real Split Times dialog over a stopwatch run.
class SplitTimesPrintTest : public PrintTest {
  protected:
    void startProgram() override {
        settings("RUNMODE=150\nVERBOSE=0");
        start();
    }
};

TEST_F(SplitTimesPrintTest, PrintButtonPrintsTheRecordedSplits) {
    printToPdf();
    h->advance(100);
    command(ID_START);
    h->advance(12000);
    command(ID_START);
    h->advance(53000);
    command(ID_STOP);
    ASSERT_GE(app.nSplitCount, 2);
    command(IDM_SAVE);
    HWND dlg = h->findWindow("Save/Copy");
    ASSERT_TRUE(dlg);
    h->clickCenter(GetDlgItem(dlg, kPrintButton));
    EXPECT_TRUE(h->boxes().empty());
    ASSERT_EQ(PdfPages(pdf), 1);
    std::string expected = "Start at " + std::string(app.szStartClock) + " ";
    for (int i = 0; i < app.nSplitCount; i++) {
        expected +=
            std::to_string(i) + " " + app.szSplitTimes[i] + " at " + app.szSplitClocks[i] + " ";
    }
    std::string words = PdfPageWords(pdf, 1);
    EXPECT_NE(words.find(expected), std::string::npos) << words;
    // Print leaves the dialog open and enabled.
    EXPECT_EQ(h->findWindow("Save/Copy"), dlg);
    EXPECT_TRUE(IsWindowEnabled(dlg));
}

TEST_F(PrintTest, PageSnapshot) {
    printToPdf();
    splits(12);
    print();
    ASSERT_EQ(PdfPages(pdf), 1);
    std::string png = std::string(VX_SNAPSHOT_DIR) + "/print-page";
    RunCommand("pdftoppm -png -r 60 -singlefile '" + pdf.string() + "' '" + png + "'");
    EXPECT_TRUE(std::filesystem::exists(png + ".png"));
}

} // namespace
} // namespace vxtest
