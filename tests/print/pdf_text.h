// Reading a PDF back with poppler's tools: pages, text, and where words sit.
#pragma once

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <utility>

// The standard output of a shell command.
inline std::string RunCommand(const std::string& command) {
    std::string out;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        std::array<char, 4096> buffer;
        size_t n;
        while ((n = fread(buffer.data(), 1, buffer.size(), pipe)) > 0) {
            out.append(buffer.data(), n);
        }
        pclose(pipe);
    }
    return out;
}

inline int PdfPages(const std::filesystem::path& pdf) {
    std::string info = RunCommand("pdfinfo '" + pdf.string() + "' 2>/dev/null");
    size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

// The text of one page (from 1), laid out as on the page.
inline std::string PdfPageText(const std::filesystem::path& pdf, int page) {
    std::string p = std::to_string(page);
    return RunCommand("pdftotext -layout -f " + p + " -l " + p + " '" + pdf.string() +
                      "' - 2>/dev/null");
}

// The text of one page with every run of blanks and line ends made one space: the words
// in reading order, whatever spacing the layout guessed.
inline std::string PdfPageWords(const std::filesystem::path& pdf, int page) {
    std::string words;
    for (char c : PdfPageText(pdf, page)) {
        bool blank = c == ' ' || c == '\n' || c == '\f' || c == '\t';
        if (!blank) {
            words += c;
        } else if (!words.empty() && words.back() != ' ') {
            words += ' ';
        }
    }
    return words;
}

// The top left of a word on a page of a PDF, in points; {-1, -1} when it is not there.
inline std::pair<double, double> WordOrigin(const std::filesystem::path& pdf, int page,
                                            const std::string& word) {
    std::string p = std::to_string(page);
    std::string html = RunCommand("pdftotext -bbox -f " + p + " -l " + p + " '" + pdf.string() +
                                  "' - 2>/dev/null");
    std::regex pattern("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\"[^>]*>" + word + "</word>");
    std::smatch m;
    if (!std::regex_search(html, m, pattern)) {
        return {-1, -1};
    }
    return {std::stod(m[1]), std::stod(m[2])};
}
