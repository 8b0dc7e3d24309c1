// Fuzzes the INI reader and writer: any bytes parse, serialise back to the same bytes,
// every listed key can be read, and one write changes that key and nothing else.
#include "kernel/ansi.h"
#include "kernel/ini.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>

using vx::kernel::IniDocument;

namespace {

void check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}

using Values = std::map<std::pair<std::string, std::string>, std::string>;

std::string folded(std::string_view name) {
    std::string s(vx::kernel::TrimBlanks(name));
    for (char& c : s) {
        c = static_cast<char>(vx::kernel::AnsiToUpper(static_cast<unsigned char>(c)));
    }
    return s;
}

// Every key of every section as the reader answers it, names folded to upper case.
Values readAll(const IniDocument& doc) {
    Values values;
    for (std::string_view section : doc.sectionNames()) {
        for (std::string_view key : doc.keyNames(section)) {
            auto value = doc.value(section, key);
            check(value.has_value(), "a listed key has a value");
            values.emplace(std::pair{folded(section), folded(key)}, std::string(*value));
        }
    }
    return values;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    IniDocument doc = IniDocument::parse(std::string(text));
    check(doc.serialize() == text, "an unchanged file serialises to its own bytes");
    Values before = readAll(doc);

    // Write one key: an existing one when there is one, else a new one.
    std::string section = "VEXIL", key = "FUZZKEY";
    if (auto sections = doc.sectionNames(); !sections.empty()) {
        section = std::string(sections.front());
        auto keys = doc.keyNames(section);
        key = keys.empty() ? "FUZZKEY" : std::string(keys.front());
    }
    std::string value(text.substr(0, text.find_first_of("\r\n")).substr(0, 64));
    if (!doc.setValue(section, key, value)) {
        return 0; // a name that no line can hold is refused
    }
    std::string written = doc.serialize();
    IniDocument again = IniDocument::parse(written);
    check(again.serialize() == written, "a written file serialises to its own bytes");
    auto readBack = again.value(section, key);
    check(readBack.has_value(), "the written key is found");
    check(*readBack == vx::kernel::TrimBlanks(value), "the written key holds its value");

    Values after = readAll(again);
    const std::pair<std::string, std::string> target{folded(section), folded(key)};
    for (const auto& [name, old] : before) {
        auto it = after.find(name);
        check(it != after.end(), "no other key is lost");
        check(name == target || it->second == old, "no other key changes");
    }
    return 0;
}
