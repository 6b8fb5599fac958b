#include "settings/SettingsStore.h"

#include <algorithm>
#include <stdexcept>

#include "settings/SettingsKeys.h"

namespace velumi {
namespace {

const std::vector<std::string> kNoValues;
// Lines kept for applying before the earlier lines of single keys are dropped.
constexpr std::size_t kLogLimit = 4096;

// Keeps `value` among the key's values; false when the line does not count
// (a list key that is full).
bool keep(std::vector<std::string>& kept, std::vector<std::uint64_t>& numbers, const SettingsKeyInfo& key,
          std::string_view value, std::uint64_t number) {
    switch (key.kind) {
        case SettingsKeyKind::Single:
            kept.resize(1);
            numbers.resize(1);
            kept[0].assign(value);  // reuses the buffer: a file of a million SPEED lines costs nothing
            numbers[0] = number;
            return true;
        case SettingsKeyKind::List:
            if (kept.size() >= key.limit) return false;
            kept.emplace_back(value);
            numbers.push_back(number);
            return true;
        case SettingsKeyKind::Repeated: {
            const auto same = std::find(kept.begin(), kept.end(), value);
            if (same != kept.end()) {
                numbers.erase(numbers.begin() + (same - kept.begin()));
                kept.erase(same);
            }
            kept.emplace_back(value);
            numbers.push_back(number);
            if (kept.size() > key.limit) {
                kept.erase(kept.begin());
                numbers.erase(numbers.begin());
            }
            return true;
        }
    }
    return false;
}

}  // namespace

SettingsContent::SettingsContent() : values_(settingsKeys().size()), numbers_(settingsKeys().size()) {}

void SettingsContent::add(std::string_view key, std::string_view value) {
    const auto index = settingsKeyIndex(key);
    if (!index) return;
    const SettingsKeyInfo& info = settingsKeys()[*index];
    if (info.accepts && !info.accepts(value)) return;
    const std::uint64_t number = nextNumber_++;
    if (!keep(values_[*index], numbers_[*index], info, value, number)) return;
    log_.push_back({*index, number, std::string(value)});
    if (log_.size() > kLogLimit) compact();
}

bool SettingsContent::isKept(const LoggedLine& line) const {
    const auto& numbers = numbers_[line.keyIndex];
    return std::find(numbers.begin(), numbers.end(), line.number) != numbers.end();
}

// Every line of a plain single key and of a list key is applied; of a key that
// runs a command only the last; of a repeated key each kept value at its last
// line.
bool SettingsContent::isApplied(const LoggedLine& line) const {
    const SettingsKeyInfo& info = settingsKeys()[line.keyIndex];
    if (info.kind == SettingsKeyKind::List || (info.kind == SettingsKeyKind::Single && !info.appliedOnce)) return true;
    return isKept(line);
}

// Drops the lines that will not be applied and the earlier lines of single
// keys: what is left is one line per kept value.
void SettingsContent::compact() {
    std::erase_if(log_, [this](const LoggedLine& line) { return !isKept(line); });
}

std::vector<SettingsContent::AppliedLine> SettingsContent::appliedLines() const {
    std::vector<AppliedLine> out;
    for (const LoggedLine& line : log_) {
        if (!isApplied(line)) continue;
        const auto& numbers = numbers_[line.keyIndex];
        const auto kept = std::find(numbers.begin(), numbers.end(), line.number);
        // A single key's earlier lines are no longer among its kept values.
        const std::size_t index = kept == numbers.end() ? 0 : static_cast<std::size_t>(kept - numbers.begin());
        out.push_back({line.keyIndex, index, line.value});
    }
    return out;
}

const std::vector<std::string>& SettingsContent::values(std::string_view key) const {
    const auto index = settingsKeyIndex(key);
    return index ? values_[*index] : kNoValues;
}

bool SettingsContent::empty() const {
    return std::all_of(values_.begin(), values_.end(), [](const auto& v) { return v.empty(); });
}

std::vector<SettingsLine> SettingsContent::lines() const {
    std::vector<SettingsLine> out;
    const auto keys = settingsKeys();
    for (size_t i = 0; i < keys.size(); ++i)
        for (const std::string& value : values_[i]) out.push_back({std::string(keys[i].name), value});
    return out;
}

SettingsContent settingsContentFromBytes(std::string_view bytes) {
    SettingsContent content;
    SettingsLineReader reader([&](std::string_view key, std::string_view value) { content.add(key, value); });
    reader.feed(bytes);
    reader.finish();
    return content;
}

SettingsStore::SettingsStore() : owners_(settingsKeys().size()) {}

void SettingsStore::own(std::string_view key, Reader reader, Writer writer) {
    const auto index = settingsKeyIndex(key);
    if (!index) throw std::invalid_argument("no settings key " + std::string(key));
    if (!reader || !writer) throw std::invalid_argument("settings key " + std::string(key) + " needs a reader and a writer");
    Owner& owner = owners_[*index];
    if (owner.writer) throw std::logic_error("settings key " + std::string(key) + " has an owner already");
    owner = {std::move(reader), std::move(writer)};
    if (loaded_) replay(*index);
}

bool SettingsStore::isOwned(std::string_view key) const {
    const auto index = settingsKeyIndex(key);
    return index && owners_[*index].writer;
}

void SettingsStore::load(SettingsContent content) {
    content_ = std::move(content);
    loaded_ = true;
    for (const SettingsContent::AppliedLine& line : content_.appliedLines())
        if (owners_[line.keyIndex].reader) owners_[line.keyIndex].reader(line.value, line.index);
}

void SettingsStore::replay(std::size_t keyIndex) const {
    for (const SettingsContent::AppliedLine& line : content_.appliedLines())
        if (line.keyIndex == keyIndex) owners_[keyIndex].reader(line.value, line.index);
}

std::vector<SettingsLine> SettingsStore::linesToWrite() const {
    std::vector<SettingsLine> out;
    const auto keys = settingsKeys();
    for (size_t i = 0; i < keys.size(); ++i) {
        const std::string name(keys[i].name);
        if (owners_[i].writer) {
            for (std::string& value : owners_[i].writer()) out.push_back({name, std::move(value)});
            continue;
        }
        for (const std::string& value : content_.valuesAt(i))
            out.push_back({name, keys[i].keptForm ? keys[i].keptForm(value) : value});
    }
    return out;
}

}  // namespace velumi
