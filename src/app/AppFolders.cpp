#include "app/AppFolders.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace velumi {
namespace {

std::filesystem::path homeFolder(const EnvironmentLookup& environment) {
    const std::string home = environment("HOME");
    if (!home.empty()) return home;
    if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/tmp";
}

// XDG base folders must be absolute; a relative value is to be ignored.
std::filesystem::path xdgFolder(const EnvironmentLookup& environment, const char* variable,
                                const std::filesystem::path& fallback) {
    const std::filesystem::path value = environment(variable);
    return value.is_absolute() ? value : fallback;
}

}  // namespace

std::string processEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

AppFolders locateAppFolders(const EnvironmentLookup& environment) {
    const std::filesystem::path home = homeFolder(environment);
    AppFolders folders;
    const std::string velumiHome = environment("VELUMI_HOME");
    folders.settingsFolder = !velumiHome.empty()
                            ? std::filesystem::absolute(velumiHome)
                            : xdgFolder(environment, "XDG_CONFIG_HOME", home / ".config") / "velumi";
    folders.dataFolder = xdgFolder(environment, "XDG_DATA_HOME", home / ".local" / "share") / "velumi";
    folders.settingsFolder = folders.settingsFolder.lexically_normal();
    folders.dataFolder = folders.dataFolder.lexically_normal();
    return folders;
}

bool createAppFolders(const AppFolders& folders) {
    std::error_code ignored;
    std::filesystem::create_directories(folders.dataFolder, ignored);
    std::error_code error;
    std::filesystem::create_directories(folders.settingsFolder, error);
    return std::filesystem::is_directory(folders.settingsFolder, ignored);
}

std::string withTrailingSlash(const std::filesystem::path& folder) {
    std::string text = folder.string();
    if (text.empty() || text.back() != '/') text += '/';
    return text;
}

std::string missingDisplayReason(const EnvironmentLookup& environment, const std::vector<std::string>& arguments) {
    for (const std::string& argument : arguments)
        if (argument == "-platform" || argument == "--platform" || argument.starts_with("-platform=") ||
            argument.starts_with("--platform="))
            return {};
    // QT_QPA_PLATFORM may list platforms to try in turn ("wayland;xcb").
    const std::string platforms = environment("QT_QPA_PLATFORM");
    bool needsDisplay = true;
    for (std::size_t at = 0; !platforms.empty() && at <= platforms.size();) {
        const std::size_t end = std::min(platforms.find(';', at), platforms.size());
        const std::string_view platform = std::string_view(platforms).substr(at, end - at);
        if (!platform.empty() && !platform.starts_with("xcb") && !platform.starts_with("wayland")) needsDisplay = false;
        at = end + 1;
    }
    if (!needsDisplay || !environment("DISPLAY").empty() || !environment("WAYLAND_DISPLAY").empty()) return {};
    return "no display: neither DISPLAY nor WAYLAND_DISPLAY is set (to run without a screen for testing, "
           "set QT_QPA_PLATFORM=offscreen)";
}

namespace {

// Length of the valid UTF-8 sequence at `at`, 0 when the byte there does not
// start one. Overlong forms, surrogates and values above U+10FFFF are invalid.
std::size_t utf8SequenceAt(std::string_view s, std::size_t at, char32_t& code) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(s[i]); };
    const unsigned char lead = byte(at);
    std::size_t length;
    char32_t min;
    if (lead < 0x80) {
        code = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2, min = 0x80, code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, min = 0x800, code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, min = 0x10000, code = lead & 0x07;
    } else {
        return 0;
    }
    if (at + length > s.size()) return 0;
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(at + i) & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return length;
}

void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

}  // namespace

std::u16string fileNameToUtf16(std::string_view bytes) {
    std::u16string out;
    out.reserve(bytes.size());
    for (std::size_t at = 0; at < bytes.size();) {
        char32_t code = 0;
        const std::size_t length = utf8SequenceAt(bytes, at, code);
        if (length == 0) {
            out += static_cast<char16_t>(0xDC00 + static_cast<unsigned char>(bytes[at]));
            ++at;
            continue;
        }
        if (code >= 0x10000) {
            out += static_cast<char16_t>(0xD800 + ((code - 0x10000) >> 10));
            out += static_cast<char16_t>(0xDC00 + ((code - 0x10000) & 0x3FF));
        } else {
            out += static_cast<char16_t>(code);
        }
        at += length;
    }
    return out;
}

std::string fileNameFromUtf16(std::u16string_view text) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t c = text[i];
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
            appendUtf8(out, 0x10000 + ((static_cast<char32_t>(c) - 0xD800) << 10) + (text[i + 1] - 0xDC00));
            ++i;
        } else if (c >= 0xDC80 && c <= 0xDCFF) {
            out += static_cast<char>(c - 0xDC00);  // a byte that was not UTF-8
        } else {
            appendUtf8(out, c);
        }
    }
    return out;
}

}  // namespace velumi
