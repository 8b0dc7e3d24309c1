#include "core/wait_sources.h"

#include <algorithm>

namespace vx {

ScopedWaitSource::ScopedWaitSource(WaitSource* source) : source_(source) {
    WaitSourceList().list.push_back(source);
}

ScopedWaitSource::~ScopedWaitSource() {
    auto& list = WaitSourceList().list;
    list.erase(std::remove(list.begin(), list.end(), source_), list.end());
}

SourceWait::SourceWait(const std::vector<pollfd>& own, int64_t& timeoutMs) : fds_(own) {
    for (WaitSource* source : WaitSourceList().list) {
        size_t first = fds_.size();
        source->prepare(fds_, timeoutMs);
        spans_.push_back({source, first, fds_.size() - first});
    }
}

bool SourceWait::dispatch() {
    bool wake = false;
    for (const Span& span : spans_) {
        wake = span.source->dispatch(fds_.data() + span.first, span.count) || wake;
    }
    return wake;
}

} // namespace vx
