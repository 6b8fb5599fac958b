/*
 * Pairs each written highlight end with the heard time its buffer reports, then releases ends
 * whose time has passed. A start always takes the oldest written end, so starts must arrive in
 * write order.
 */
#include "training/file/HeardHighlight.h"

namespace velumi {

bool HeardHighlight::started(std::int64_t heardNs) {
    if (written_.empty()) return false;
    scheduled_.push_back({heardNs, written_.front()});
    written_.pop_front();
    return true;
}

// Only the last due end is returned, so several ends due at once move the highlight in one step.
std::optional<std::size_t> HeardHighlight::due(std::int64_t nowNs) {
    std::optional<std::size_t> end;
    // Starts come in write order, and heard times grow with it.
    while (!scheduled_.empty() && scheduled_.front().heardNs <= nowNs) {
        end = scheduled_.front().viewEnd;
        scheduled_.pop_front();
    }
    return end;
}

std::optional<std::int64_t> HeardHighlight::nextHeardNs() const {
    if (scheduled_.empty()) return std::nullopt;
    return scheduled_.front().heardNs;
}

void HeardHighlight::clear() {
    written_.clear();
    scheduled_.clear();
}

}  // namespace velumi
