// Printer device contexts. A DC draws into a blank page until STARTDOC; from then on its
// target is a cairo PDF surface scaled to the printer's device units, written through a
// sink to a temporary file beside the port's file that ENDDOC renames over it (driver PDF)
// or to a temporary file that ENDDOC hands to a CUPS queue (driver CUPS). NEWFRAME ends a page, and
// the application's abort procedure runs between pages and at ENDDOC so that it can pump messages
// while a job is sent.
#include "gdi/printer.h"

#include "core/program.h"
#include "core/registry.h"
#include "gdi/cups_loader.h"
#include "gdi/dc.h"
#include "kernel/dospath.h"
#include "kernel/profile.h"
#include "kernel/unique_fd.h"
#include "kernel/whole_file.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <map>
#include <strings.h>
#include <unistd.h>

#include "gdi/cups_loader.h"

namespace vx::gdi {

namespace {

// Device units of the printer: 300 dots per inch, with a quarter inch around the page that
// the printer cannot reach, as on a laser printer.
constexpr int kPrinterDpi = 300;
constexpr int kMargin = kPrinterDpi / 4;
constexpr double kPointsPerUnit = 72.0 / kPrinterDpi;
// The printer's own font: 12-point Courier, ten characters to the inch.
constexpr int kFontPoints = 12;

struct Paper {
    int width = 0; // device units
    int height = 0;
};

bool IsLetterName(std::string name) {
    for (char& c : name) {
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    return name == "letter" || name == "legal" || name == "executive";
}

// US Letter where the system's paper (PAPERSIZE, else /etc/papersize) says so, else A4.
Paper SystemPaper() {
    std::string name;
    if (const char* env = std::getenv("PAPERSIZE"); env && *env) {
        name = env;
    } else {
        std::ifstream file("/etc/papersize");
        std::string word;
        while (file >> word) {
            if (word.front() == '#') {
                std::getline(file, word);
                continue;
            }
            name = word;
            break;
        }
    }
    if (IsLetterName(name)) {
        return {kPrinterDpi * 17 / 2, kPrinterDpi * 11};
    }
    return {2480, 3508}; // 210 x 297 mm
}

cairo_surface_t* BlankPage(const Paper& paper) {
    cairo_rectangle_t extents{0, 0, static_cast<double>(paper.width),
                              static_cast<double>(paper.height)};
    return cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, &extents);
}

// Where the PDF bytes of a job go: a file, or nowhere once the job is abandoned. The file
// belongs to the job.
class PdfSink {
  public:
    explicit PdfSink(int fd) : fd_(fd) {}

    static cairo_status_t write(void* closure, const unsigned char* data, unsigned int length) {
        return static_cast<PdfSink*>(closure)->put(data, length);
    }
    void discard() { discarding_ = true; }
    int error() const { return error_; }

  private:
    cairo_status_t put(const unsigned char* data, unsigned int length) {
        if (discarding_) {
            return CAIRO_STATUS_SUCCESS;
        }
        while (length > 0 && error_ == 0) {
            ssize_t n = ::write(fd_, data, length);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                error_ = n < 0 ? errno : ENOSPC;
                break;
            }
            data += n;
            length -= static_cast<unsigned int>(n);
        }
        return error_ == 0 ? CAIRO_STATUS_SUCCESS : CAIRO_STATUS_WRITE_ERROR;
    }

    int fd_;
    int error_ = 0;
    bool discarding_ = false;
};

enum class Driver { Pdf, Cups };

// One document between STARTDOC and ENDDOC (or its abandoning).
struct Job {
    std::string title;
    // Driver PDF: the new content of the port's file, which takes the file's place only
    // when the job ends well; the file itself is never opened, truncated or removed.
    kernel::FileReplacement output;
    // Driver CUPS: a temporary file of the job's own, handed to the queue at ENDDOC.
    kernel::UniqueFd spoolFd;
    std::string spoolPath;
    cairo_surface_t* pdf = nullptr; // owned by the DC as its target
    std::unique_ptr<PdfSink> sink;

    int fd() const { return output.active() ? output.fd() : spoolFd.get(); }
    // Drops what was written; the port's file stays as it was.
    void dropOutput() {
        output.discard();
        if (!spoolPath.empty()) {
            spoolFd.reset();
            ::unlink(spoolPath.c_str());
            spoolPath.clear();
        }
    }
};

class Printer {
  public:
    Printer(Driver driver, std::string device, std::string outputPath, HFONT font)
        : driver_(driver), device_(std::move(device)), outputPath_(std::move(outputPath)),
          font_(font) {}
    ~Printer() { handles().remove(font_.value, Kind::Font); }
    Printer(const Printer&) = delete;
    Printer& operator=(const Printer&) = delete;

    bool printing() const { return job_ != nullptr; }
    void setAbortProc(ABORTPROC_T proc) { abortProc_ = proc; }
    ABORTPROC_T abortProc() const { return abortProc_; }

    int startDoc(DeviceContext& dc, const std::string& title);
    int newFrame(DeviceContext& dc);
    int endDoc(DeviceContext& dc);
    void abandon(DeviceContext& dc);

  private:
    bool openOutput(Job& job) const;
    void closeSurface(DeviceContext& dc);

    Driver driver_;
    std::string device_;
    std::string outputPath_; // driver PDF: the port's file
    HFONT font_;
    ABORTPROC_T abortProc_ = nullptr;
    std::unique_ptr<Job> job_;
};

struct PrinterState : Service {
    std::map<uint16_t, std::unique_ptr<Printer>> printers;
    unsigned tempCounter = 0; // distinct names of the ports' temporary files
};

PrinterState& printers() {
    return service<PrinterState>();
}

Printer* findPrinter(HDC hdc) {
    auto& all = printers().printers;
    auto it = all.find(hdc.value);
    return it != all.end() && findDC(hdc) ? it->second.get() : nullptr;
}

bool Printer::openOutput(Job& job) const {
    if (driver_ == Driver::Pdf) {
        // A port that is not a regular file (a device, a FIFO) or is read-only is refused.
        return job.output.begin(outputPath_, 0666, printers().tempCounter);
    }
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern =
        std::string(tmp && *tmp ? tmp : "/tmp") + "/" + Program().folder + "-print-XXXXXX.pdf";
    job.spoolFd.reset(::mkstemps(pattern.data(), 4));
    if (!job.spoolFd.valid()) {
        return false;
    }
    job.spoolPath = pattern;
    return true;
}

int Printer::startDoc(DeviceContext& dc, const std::string& title) {
    if (job_) {
        return SP_ERROR;
    }
    auto job = std::make_unique<Job>();
    job->title = title;
    if (!openOutput(*job)) {
        return SP_ERROR;
    }
    job->sink = std::make_unique<PdfSink>(job->fd());
    Paper paper = SystemPaper();
    job->pdf = cairo_pdf_surface_create_for_stream(&PdfSink::write, job->sink.get(),
                                                   paper.width * kPointsPerUnit,
                                                   paper.height * kPointsPerUnit);
    if (cairo_surface_status(job->pdf) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(job->pdf);
        job->sink->discard();
        job->dropOutput();
        return SP_ERROR;
    }
    // Device units in, points out; the origin is the corner of the printable area.
    cairo_surface_set_device_scale(job->pdf, kPointsPerUnit, kPointsPerUnit);
    cairo_surface_set_device_offset(job->pdf, kMargin * kPointsPerUnit, kMargin * kPointsPerUnit);
    if (!title.empty()) {
        cairo_pdf_surface_set_metadata(job->pdf, CAIRO_PDF_METADATA_TITLE, title.c_str());
    }
    cairo_pdf_surface_set_metadata(job->pdf, CAIRO_PDF_METADATA_CREATOR, Program().name.c_str());
    dc.replaceTarget(job->pdf);
    job_ = std::move(job);
    return 1;
}

int Printer::newFrame(DeviceContext& dc) {
    if (!job_) {
        return SP_ERROR;
    }
    cairo_show_page(dc.cr());
    cairo_surface_flush(job_->pdf);
    if (job_->sink->error() != 0 || cairo_surface_status(job_->pdf) != CAIRO_STATUS_SUCCESS) {
        int error = job_->sink->error();
        abandon(dc);
        return error == ENOSPC || error == EDQUOT ? SP_OUTOFDISK : SP_ERROR;
    }
    return 1;
}

// Finishing the PDF surface writes the rest of the document through the sink.
void Printer::closeSurface(DeviceContext& dc) {
    cairo_surface_finish(job_->pdf);
    Paper paper = SystemPaper();
    dc.replaceTarget(BlankPage({paper.width - 2 * kMargin, paper.height - 2 * kMargin}));
}

int Printer::endDoc(DeviceContext& dc) {
    if (!job_) {
        return SP_ERROR;
    }
    closeSurface(dc);
    std::unique_ptr<Job> job = std::move(job_);
    int error = job->sink->error();
    if (error == 0 && driver_ == Driver::Pdf && !job->output.commit()) {
        error = errno ? errno : EIO;
    }
    if (error == 0 && driver_ == Driver::Cups && !job->spoolFd.close()) {
        error = errno ? errno : EIO;
    }
    if (error != 0) {
        job->dropOutput();
        return error == ENOSPC || error == EDQUOT ? SP_OUTOFDISK : SP_ERROR;
    }
    if (driver_ == Driver::Pdf) {
        return 1;
    }
    int submitted = 0;
    if (const CupsApi* cups = Cups()) {
        submitted =
            cups->printFile2(nullptr, device_.c_str(), job->spoolPath.c_str(),
                             job->title.empty() ? "Untitled" : job->title.c_str(), 0, nullptr);
        if (submitted == 0) {
            std::fprintf(stderr, "%s: printing to %s failed: %s\n", Program().folder.c_str(),
                         device_.c_str(), cups->lastErrorString());
        }
    }
    job->dropOutput();
    return submitted > 0 ? 1 : SP_ERROR;
}

void Printer::abandon(DeviceContext& dc) {
    if (!job_) {
        return;
    }
    job_->sink->discard();
    closeSurface(dc);
    job_->dropOutput();
    job_.reset();
}

// The application's abort procedure, if any: TRUE to go on. The procedure may pump
// messages, so the caller looks its printer up again afterwards.
bool CallAbortProc(HDC hdc) {
    Printer* printer = findPrinter(hdc);
    ABORTPROC_T proc = printer ? printer->abortProc() : nullptr;
    return !proc || proc(hdc, 0);
}

// Runs the abort procedure of a job; when it cancels, the job is abandoned.
int CheckAbort(HDC hdc) {
    if (CallAbortProc(hdc)) {
        return 1;
    }
    Printer* printer = findPrinter(hdc);
    if (printer) {
        printer->abandon(*findDC(hdc));
    }
    return SP_APPABORT;
}

// The document name of STARTDOC: a NUL-terminated text (its count is not always its
// length), at most 127 characters kept.
std::string DocumentName(LPCSTR inData) {
    if (!inData) {
        return {};
    }
    return std::string(inData, strnlen(inData, 127));
}

HFONT CreatePrinterFont() {
    int height = -(kFontPoints * kPrinterDpi / 72);
    HFONT font = CreateFont(height, 0, 0, 0, FW_NORMAL, 0, 0, 0, ANSI_CHARSET, OUT_DEFAULT_PRECIS,
                            CLIP_DEFAULT_PRECIS, PROOF_QUALITY, FIXED_PITCH | FF_MODERN, "Courier");
    if (FontObject* f = findFont(font.value)) {
        f->stock = true; // the printer frees it with the DC
    }
    return font;
}

} // namespace

namespace {

// The "[windows] Device" entry that the CUPS default destination answers for when WIN.INI
// has none: "name,CUPS,name"; empty when there is no default (or no CUPS).
std::string DefaultPrinterEntry() {
    if (const CupsApi* cups = Cups()) {
        const char* name = cups->getDefault2(nullptr);
        if (name && *name && std::strchr(name, ',') == nullptr) {
            return std::string(name) + ",CUPS," + name;
        }
    }
    return {};
}

// Registered as the printer code is loaded, before any profile is read.
[[maybe_unused]] const bool kSuppliesDevice =
    (kernel::SupplyProfileDefault("windows", "Device", DefaultPrinterEntry), true);

} // namespace

HDC CreatePrinterDC(LPCSTR driver, LPCSTR device, LPCSTR port) {
    if (!driver) {
        return nullptr;
    }
    Driver kind;
    std::string outputPath;
    if (strcasecmp(driver, "PDF") == 0) {
        std::optional<std::string> path = port ? kernel::DosPathToHostPath(port) : std::nullopt;
        if (!path) {
            return nullptr;
        }
        kind = Driver::Pdf;
        outputPath = *path;
    } else if (strcasecmp(driver, "CUPS") == 0) {
        if (!device || !*device || !Cups()) {
            return nullptr;
        }
        kind = Driver::Cups;
    } else {
        return nullptr;
    }
    Paper paper = SystemPaper();
    int width = paper.width - 2 * kMargin;
    int height = paper.height - 2 * kMargin;
    HFONT font = CreatePrinterFont();
    auto dc =
        std::make_unique<DeviceContext>(BlankPage({width, height}), kPrinterDpi, width, height);
    dc->st().font = font.value;
    HDC hdc = AddDC(std::move(dc));
    if (!hdc) {
        handles().remove(font.value, Kind::Font);
        return nullptr;
    }
    printers().printers[hdc.value] =
        std::make_unique<Printer>(kind, device ? device : "", outputPath, font);
    return hdc;
}

int PrinterEscape(HDC hdc, int escape, int count, LPCSTR inData, void* outData) {
    Printer* printer = findPrinter(hdc);
    if (!printer) {
        return SP_ERROR;
    }
    DeviceContext& dc = *findDC(hdc);
    switch (escape) {
    case SETABORTPROC:
        printer->setAbortProc(reinterpret_cast<ABORTPROC_T>(const_cast<char*>(inData)));
        return 1;
    case STARTDOC:
        return printer->startDoc(dc, DocumentName(inData));
    case NEWFRAME: {
        int result = printer->newFrame(dc);
        return result < 0 ? result : CheckAbort(hdc);
    }
    case ENDDOC: {
        if (!printer->printing()) {
            return SP_ERROR;
        }
        int result = CheckAbort(hdc);
        if (result < 0) {
            return result;
        }
        printer = findPrinter(hdc);
        return printer ? printer->endDoc(*findDC(hdc)) : SP_ERROR;
    }
    case ABORTDOC:
        if (!printer->printing()) {
            return SP_ERROR;
        }
        printer->abandon(dc);
        return 1;
    case GETPHYSPAGESIZE:
        if (auto* size = static_cast<POINT*>(outData)) {
            Paper paper = SystemPaper();
            *size = {paper.width, paper.height};
            return 1;
        }
        return SP_ERROR;
    default:
        return 0;
    }
}

void DropPrinter(HDC hdc) {
    auto& all = printers().printers;
    auto it = all.find(hdc.value);
    if (it == all.end()) {
        return;
    }
    if (DeviceContext* dc = findDC(hdc)) {
        it->second->abandon(*dc);
    }
    all.erase(it);
}

} // namespace vx::gdi
