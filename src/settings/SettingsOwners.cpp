/*
 * Wraps SettingsStore::own for integer, flag and text settings. Each wrapper builds a reader that
 * passes the value to apply, for integers and flags only when it parses, and ignores the line
 * index. Its writer turns current()'s value into one line.
 */
#include "settings/SettingsOwners.h"

#include "settings/SettingsValues.h"

namespace velumi {
namespace {

template <typename T, typename Format>
SettingsStore::Writer writerOf(std::function<std::optional<T>()> current, Format format) {
    // When current returns nothing, the writer returns an empty vector, which linesToWrite takes
    // as leaving the key out. A value gives exactly one line.
    return [current = std::move(current), format]() -> std::vector<std::string> {
        const std::optional<T> value = current();
        if (!value) return {};
        return {format(*value)};
    };
}

}  // namespace

void ownInteger(SettingsStore& store, std::string_view key, std::function<void(int)> apply,
                std::function<std::optional<int>()> current) {
    store.own(
        key,
        [apply = std::move(apply)](std::string_view value, std::size_t) {
            if (const auto n = parseSettingInteger(value)) apply(*n);
        },
        writerOf(std::move(current), [](int n) { return std::to_string(n); }));
}

void ownFlag(SettingsStore& store, std::string_view key, std::function<void(bool)> apply,
             std::function<std::optional<bool>()> current) {
    store.own(
        key,
        [apply = std::move(apply)](std::string_view value, std::size_t) {
            if (const auto on = parseSettingFlag(value)) apply(*on);
        },
        writerOf(std::move(current), [](bool on) { return std::string(on ? "1" : "0"); }));
}

void ownText(SettingsStore& store, std::string_view key, std::function<void(std::string_view)> apply,
             std::function<std::optional<std::string>()> current) {
    store.own(
        key, [apply = std::move(apply)](std::string_view value, std::size_t) { apply(value); },
        writerOf(std::move(current), [](const std::string& text) { return text; }));
}

}  // namespace velumi
