#pragma once
// What text preparation needs to know about shortcuts: the texts defined for
// a key, in slot order (1..26). Normally one text; a hand-edited settings
// file can define a key twice.

#include <string>
#include <vector>

namespace velumi {

class ShortcutLookup {
public:
    virtual ~ShortcutLookup() = default;
    // Windows-1252 texts of every slot whose key is `key`, in slot order.
    virtual std::vector<std::string> textsFor(unsigned char key) const = 0;
};

class NoShortcuts final : public ShortcutLookup {
public:
    std::vector<std::string> textsFor(unsigned char) const override { return {}; }
};

}  // namespace velumi
