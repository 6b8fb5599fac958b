#include "settings/SettingsStore.h"

#include <algorithm>
#include <stdexcept>

#include "settings/SettingsKeys.h"

namespace velumi {
namespace {

const std::vector<std::string> kNoValues;

void keep(std::vector<std::string>& kept, const SettingsKeyInfo& key, std::string_view value) {
    switch (key.kind) {
        case SettingsKeyKind::Single:
            kept.resize(1);
            kept[0].assign(value);  // reuses the buffer: a file of a million SPEED lines costs nothing
            break;
        case SettingsKeyKind::List:
            if (kept.size() < key.limit) kept.emplace_back(value);
            break;
        case SettingsKeyKind::Repeated: {
            const auto same = std::find(kept.begin(), kept.end(), value);
            if (same != kept.end()) kept.erase(same);
            kept.emplace_back(value);
            if (kept.size() > key.limit) kept.erase(kept.begin());
            break;
        }
    }
}

}  // namespace

SettingsContent::SettingsContent() : values_(settingsKeys().size()) {}

void SettingsContent::add(std::string_view key, std::string_view value) {
    const auto index = settingsKeyIndex(key);
    if (!index) return;
    const SettingsKeyInfo& info = settingsKeys()[*index];
    if (info.accepts && !info.accepts(value)) return;
    keep(values_[*index], info, value);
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
    for (size_t i = 0; i < owners_.size(); ++i)
        if (owners_[i].reader) replay(i);
}

void SettingsStore::replay(std::size_t keyIndex) const {
    const auto& values = content_.valuesAt(keyIndex);
    for (size_t i = 0; i < values.size(); ++i) owners_[keyIndex].reader(values[i], i);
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
