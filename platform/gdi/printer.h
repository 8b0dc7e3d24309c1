// Printer device contexts: pages drawn with cairo into a PDF file, or into a temporary PDF
// that goes to a CUPS queue, and the printing escapes that drive a job.
#pragma once

#include "windows.h"

#include <string>

namespace vx::gdi {

// A printer DC for the driver "PDF" (the port names the output file, a DOS or host path)
// or "CUPS" (the device names the queue). Null for an unknown driver or a missing name.
HDC CreatePrinterDC(LPCSTR driver, LPCSTR device, LPCSTR port);

// The escapes of a printer DC: SETABORTPROC, STARTDOC, NEWFRAME, ENDDOC, ABORTDOC and
// GETPHYSPAGESIZE. SP_ERROR for any other DC; 0 for an escape that is not supported.
int PrinterEscape(HDC hdc, int escape, int count, LPCSTR inData, void* outData);

// Abandons the job of a printer DC that is being deleted and frees its printer.
void DropPrinter(HDC hdc);

} // namespace vx::gdi
