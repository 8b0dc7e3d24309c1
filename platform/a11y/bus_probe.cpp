// Whether an accessibility bus runs and wants the program, asked without starting one:
// the session bus is asked whether org.a11y.Bus has an owner (which never activates it),
// and only then that owner whether it is enabled. The questions are a few small messages
// of the D-Bus wire protocol, written and read here, so that a desktop without a screen
// reader loads no D-Bus library for them; every wait has a time limit.
#include "a11y/bus_probe.h"

#include "kernel/unique_fd.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <poll.h>
#include <string>
#include <string_view>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace vx::a11y {
namespace {

// The whole probe; a bus that does not answer within it is taken as none.
constexpr int kProbeLimitMs = 500;
constexpr size_t kMaxMessage = 64 * 1024;

using Clock = std::chrono::steady_clock;

bool IsSocket(const std::string& path) {
    struct stat st {};
    return stat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode);
}

// The value of a key of a "unix:key=value,..." address, %xx unescaped.
std::optional<std::string> AddressValue(std::string_view address, std::string_view key) {
    size_t at = address.find(':');
    if (at == std::string_view::npos) {
        return std::nullopt;
    }
    std::string_view rest = address.substr(at + 1);
    while (!rest.empty()) {
        size_t comma = rest.find(',');
        std::string_view pair = rest.substr(0, comma);
        rest = comma == std::string_view::npos ? std::string_view() : rest.substr(comma + 1);
        if (pair.substr(0, key.size()) != key || pair.size() <= key.size() ||
            pair[key.size()] != '=') {
            continue;
        }
        std::string value;
        std::string_view raw = pair.substr(key.size() + 1);
        for (size_t i = 0; i < raw.size(); ++i) {
            if (raw[i] == '%' && i + 2 < raw.size()) {
                value += static_cast<char>(
                    std::strtol(std::string(raw.substr(i + 1, 2)).c_str(), nullptr, 16));
                i += 2;
            } else {
                value += raw[i];
            }
        }
        return value;
    }
    return std::nullopt;
}

// One method call in the D-Bus wire format (little-endian), with string arguments.
class Message {
  public:
    Message(uint32_t serial, const char* destination, const char* path, const char* interface,
            const char* member, const std::vector<std::string>& args) {
        std::string body;
        for (const std::string& arg : args) {
            String(body, arg);
        }
        out_ = {'l', 1, kNoAutoStart, 1};
        Uint32(out_, static_cast<uint32_t>(body.size()));
        Uint32(out_, serial);
        std::string fields;
        Field(fields, 1, "o", path);
        Field(fields, 2, "s", interface);
        Field(fields, 3, "s", member);
        Field(fields, 6, "s", destination);
        if (!args.empty()) {
            Field(fields, 8, "g", std::string(args.size(), 's'));
        }
        Uint32(out_, static_cast<uint32_t>(fields.size()));
        out_ += fields;
        Align(out_, 8);
        out_ += body;
    }
    const std::string& bytes() const { return out_; }

  private:
    static constexpr char kNoAutoStart = 0x2;
    // Alignment counts from the start of the message, where each part below begins on an
    // 8-byte boundary of its own (fields after the 16 fixed bytes, the body after padding).
    static void Align(std::string& s, size_t n) {
        while (s.size() % n) {
            s += '\0';
        }
    }
    static void Uint32(std::string& s, uint32_t v) {
        Align(s, 4);
        for (int i = 0; i < 4; ++i) {
            s += static_cast<char>((v >> (8 * i)) & 0xFF);
        }
    }
    static void String(std::string& s, const std::string& v) {
        Uint32(s, static_cast<uint32_t>(v.size()));
        s += v;
        s += '\0';
    }
    static void Signature(std::string& s, const std::string& v) {
        s += static_cast<char>(v.size());
        s += v;
        s += '\0';
    }
    static void Field(std::string& s, char code, const char* type, const std::string& value) {
        Align(s, 8);
        s += code;
        Signature(s, type);
        if (type[0] == 'g') {
            Signature(s, value);
        } else {
            String(s, value);
        }
    }

    std::string out_;
};

// Reads the parts of an answer that the probe needs.
class Reader {
  public:
    explicit Reader(std::string_view data) : data_(data) {}
    // Alignment counts from the start of the data, which is the message's or the body's
    // (the body starts on an 8-byte boundary of the message).
    bool align(size_t n) {
        pos_ = (pos_ + n - 1) / n * n;
        return pos_ <= data_.size();
    }
    std::optional<uint32_t> uint32() {
        if (!align(4) || pos_ + 4 > data_.size()) {
            return std::nullopt;
        }
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i) {
            v |= static_cast<uint32_t>(static_cast<unsigned char>(data_[pos_ + i])) << (8 * i);
        }
        pos_ += 4;
        return v;
    }
    std::optional<std::string_view> signature() {
        if (pos_ >= data_.size()) {
            return std::nullopt;
        }
        size_t n = static_cast<unsigned char>(data_[pos_]);
        if (pos_ + 1 + n + 1 > data_.size()) {
            return std::nullopt;
        }
        std::string_view s = data_.substr(pos_ + 1, n);
        pos_ += n + 2;
        return s;
    }
    bool skipString() {
        auto n = uint32();
        if (!n || pos_ + *n + 1 > data_.size()) {
            return false;
        }
        pos_ += *n + 1;
        return true;
    }
    std::optional<uint8_t> byte() {
        if (pos_ >= data_.size()) {
            return std::nullopt;
        }
        return static_cast<uint8_t>(data_[pos_++]);
    }
    void seek(size_t pos) { pos_ = pos; }
    size_t pos() const { return pos_; }

  private:
    std::string_view data_;
    size_t pos_ = 0;
};

struct Answer {
    uint8_t type = 0; // 2 method return, 3 error
    uint32_t replySerial = 0;
    std::string signature;
    std::string body;
};

// The parts of one whole message (little-endian only, as the daemons of this machine send):
// its type, the serial it answers, its body's signature and the body.
std::optional<Answer> ParseAnswer(std::string_view message, size_t fieldsEnd) {
    Answer a;
    a.type = static_cast<uint8_t>(message[1]);
    Reader r(message.substr(0, fieldsEnd));
    r.seek(16);
    while (r.align(8) && r.pos() < fieldsEnd) {
        auto code = r.byte();
        auto sig = r.signature();
        if (!code || !sig || sig->size() != 1) {
            return std::nullopt;
        }
        switch ((*sig)[0]) {
        case 'u': {
            auto value = r.uint32();
            if (!value) {
                return std::nullopt;
            }
            if (*code == 5) {
                a.replySerial = *value;
            }
            break;
        }
        case 's':
        case 'o':
            if (!r.skipString()) {
                return std::nullopt;
            }
            break;
        case 'g': {
            auto value = r.signature();
            if (!value) {
                return std::nullopt;
            }
            if (*code == 8) {
                a.signature = std::string(*value);
            }
            break;
        }
        default:
            return std::nullopt; // no field of another type comes in an answer
        }
    }
    a.body = std::string(message.substr((fieldsEnd + 7) / 8 * 8));
    return a;
}

// A boolean answer, bare or in a variant (a property).
bool BooleanOf(const Answer& a) {
    if (a.type != 2) {
        return false;
    }
    Reader r(a.body);
    if (a.signature == "v") {
        auto sig = r.signature();
        if (!sig || *sig != "b") {
            return false;
        }
    } else if (a.signature != "b") {
        return false;
    }
    auto v = r.uint32();
    return v && *v != 0;
}

class Connection {
  public:
    bool open(const std::string& address) {
        deadline_ = Clock::now() + std::chrono::milliseconds(kProbeLimitMs);
        sockaddr_un sa{};
        sa.sun_family = AF_UNIX;
        socklen_t length = 0;
        if (auto path = AddressValue(address, "path")) {
            if (path->size() >= sizeof sa.sun_path) {
                return false;
            }
            std::memcpy(sa.sun_path, path->data(), path->size());
            length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + path->size() + 1);
        } else if (auto name = AddressValue(address, "abstract")) {
            if (name->size() + 1 >= sizeof sa.sun_path) {
                return false;
            }
            std::memcpy(sa.sun_path + 1, name->data(), name->size());
            length = static_cast<socklen_t>(offsetof(sockaddr_un, sun_path) + 1 + name->size());
        } else {
            return false;
        }
        fd_ = kernel::UniqueFd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (!fd_.valid()) {
            return false;
        }
        if (connect(fd_.get(), reinterpret_cast<sockaddr*>(&sa), length) != 0 &&
            errno != EINPROGRESS) {
            return false;
        }
        if (!wait(POLLOUT)) {
            return false;
        }
        // The credentials the daemon reads from the socket, and the user as the name.
        std::string uid = std::to_string(getuid());
        std::string hex;
        for (char c : uid) {
            static const char digits[] = "0123456789abcdef";
            hex += digits[(c >> 4) & 0xF];
            hex += digits[c & 0xF];
        }
        std::string auth = std::string(1, '\0') + "AUTH EXTERNAL " + hex + "\r\n";
        if (!send(auth)) {
            return false;
        }
        std::string line;
        while (line.find("\r\n") == std::string::npos) {
            if (!receiveSome(line) || line.size() > 4096) {
                return false;
            }
        }
        if (line.compare(0, 3, "OK ") != 0 || line.size() != line.find("\r\n") + 2) {
            return false;
        }
        return send("BEGIN\r\n") && callBus("Hello", {}).has_value();
    }

    // A method call, answered within the probe's time limit. Signals that arrive meanwhile
    // are counted.
    std::optional<Answer> call(const char* destination, const char* path, const char* interface,
                               const char* member, const std::vector<std::string>& args) {
        deadline_ = std::max(deadline_, Clock::now() + std::chrono::milliseconds(kProbeLimitMs));
        uint32_t serial = nextSerial_++;
        if (!send(Message(serial, destination, path, interface, member, args).bytes())) {
            return std::nullopt;
        }
        for (;;) {
            auto answer = nextMessage(true);
            if (!answer) {
                return std::nullopt;
            }
            if ((answer->type == 2 || answer->type == 3) && answer->replySerial == serial) {
                return answer;
            }
        }
    }
    std::optional<Answer> callBus(const char* member, const std::vector<std::string>& args) {
        return call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", member,
                    args);
    }

    // Takes what has arrived without waiting; false once the bus is gone.
    bool drain() {
        for (;;) {
            char buffer[4096];
            ssize_t n = recv(fd_.get(), buffer, sizeof buffer, MSG_DONTWAIT);
            if (n > 0) {
                pending_.append(buffer, static_cast<size_t>(n));
                continue;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                break;
            }
            return false;
        }
        while (nextMessage(false)) {
        }
        return pending_.size() <= kMaxMessage;
    }
    // Signals seen since the last look.
    unsigned takeSignals() { return std::exchange(signals_, 0); }
    int fd() const { return fd_.get(); }

  private:
    bool wait(short events) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline_ - Clock::now());
        if (left.count() <= 0) {
            return false;
        }
        pollfd p{fd_.get(), events, 0};
        return poll(&p, 1, static_cast<int>(left.count())) == 1 && (p.revents & events);
    }
    bool send(const std::string& bytes) {
        size_t done = 0;
        while (done < bytes.size()) {
            ssize_t n = ::send(fd_.get(), bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
            if (n > 0) {
                done += static_cast<size_t>(n);
            } else if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                if (!wait(POLLOUT)) {
                    return false;
                }
            } else {
                return false;
            }
        }
        return true;
    }
    bool receiveSome(std::string& into) {
        char buffer[4096];
        for (;;) {
            ssize_t n = recv(fd_.get(), buffer, sizeof buffer, 0);
            if (n > 0) {
                into.append(buffer, static_cast<size_t>(n));
                return true;
            }
            if (n < 0 && (errno == EAGAIN || errno == EINTR)) {
                if (!wait(POLLIN)) {
                    return false;
                }
                continue;
            }
            return false;
        }
    }
    // Waits for `size` bytes, or when `wait` is false, only looks whether they are there.
    bool fill(size_t size, bool wait) {
        while (pending_.size() < size) {
            if (size > kMaxMessage || !wait || !receiveSome(pending_)) {
                return false;
            }
        }
        return true;
    }
    std::optional<Answer> nextMessage(bool wait) {
        if (!fill(16, wait) || pending_[0] != 'l') {
            return std::nullopt;
        }
        Reader fixed(pending_);
        fixed.uint32();
        uint32_t bodyLength = *fixed.uint32();
        fixed.uint32(); // serial
        uint32_t fieldsLength = *fixed.uint32();
        size_t fieldsEnd = 16 + static_cast<size_t>(fieldsLength);
        size_t total = (fieldsEnd + 7) / 8 * 8 + bodyLength;
        if (fieldsLength > kMaxMessage || bodyLength > kMaxMessage || !fill(total, wait)) {
            return std::nullopt;
        }
        std::string message = pending_.substr(0, total);
        pending_.erase(0, total);
        auto answer = ParseAnswer(message, fieldsEnd);
        if (answer && answer->type == 4) {
            ++signals_;
        }
        return answer;
    }

    Clock::time_point deadline_;
    kernel::UniqueFd fd_;
    std::string pending_;
    uint32_t nextSerial_ = 1;
    unsigned signals_ = 0;
};

} // namespace

std::string SessionBusAddress() {
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    if (address && *address) {
        return address;
    }
    // The per-user bus of systemd's session, where libdbus would look too. Nothing else:
    // libdbus's own last resort starts a bus.
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && *runtime && IsSocket(std::string(runtime) + "/bus")) {
        return std::string("unix:path=") + runtime + "/bus";
    }
    return {};
}

struct BusWatch::Impl {
    Connection bus;
};

BusWatch::BusWatch() : impl_(std::make_unique<Impl>()) {}
BusWatch::~BusWatch() = default;

std::unique_ptr<BusWatch> BusWatch::Open() {
    std::string session = SessionBusAddress();
    if (session.empty()) {
        return nullptr;
    }
    auto watch = std::unique_ptr<BusWatch>(new BusWatch());
    Connection& bus = watch->impl_->bus;
    // Of several addresses, the first one the probe can use.
    if (!bus.open(session.substr(0, session.find(';')))) {
        return nullptr;
    }
    // Told when the accessibility bus comes or goes, and when it is enabled.
    const char* rules[] = {
        "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
        "member='NameOwnerChanged',arg0='org.a11y.Bus'",
        "type='signal',interface='org.freedesktop.DBus.Properties',member='PropertiesChanged',"
        "path='/org/a11y/bus',arg0='org.a11y.Status'",
    };
    for (const char* rule : rules) {
        auto added = bus.callBus("AddMatch", {rule});
        if (!added || added->type != 2) {
            return nullptr;
        }
    }
    bus.takeSignals();
    return watch;
}

Probe BusWatch::ask() {
    Connection& bus = impl_->bus;
    auto owned = bus.callBus("NameHasOwner", {"org.a11y.Bus"});
    if (!owned || !BooleanOf(*owned)) {
        return Probe::Off;
    }
    const char* props = "org.freedesktop.DBus.Properties";
    for (const char* property : {"IsEnabled", "ScreenReaderEnabled"}) {
        auto enabled =
            bus.call("org.a11y.Bus", "/org/a11y/bus", props, "Get", {"org.a11y.Status", property});
        if (enabled && BooleanOf(*enabled)) {
            return Probe::On;
        }
    }
    return Probe::BusIdle;
}

int BusWatch::fd() const {
    return impl_->bus.fd();
}

bool BusWatch::changed(bool* gone) {
    *gone = !impl_->bus.drain();
    return impl_->bus.takeSignals() > 0;
}

bool TurnedOff() {
    const char* off = std::getenv("NO_AT_BRIDGE");
    return off && std::string(off) == "1";
}

bool NamedBus() {
    const char* named = std::getenv("AT_SPI_BUS_ADDRESS");
    return named && *named;
}

Probe ProbeAccessibilityBus() {
    if (TurnedOff()) {
        return Probe::Off;
    }
    if (NamedBus()) {
        return Probe::On;
    }
    auto watch = BusWatch::Open();
    return watch ? watch->ask() : Probe::Off;
}

} // namespace vx::a11y
