/*
 * Implements the groups command. parseGroupsOptions turns argument words into GroupsOptions and
 * checks how the options combine. runGroups builds a character pool and an optional vocabulary
 * from those options, seeds a generator and prints the series. Text crosses an encoding boundary
 * twice: chosen characters arrive as UTF-8 and are converted to CP1252 for the pool, and the
 * generated lines are converted back to UTF-8 for output. Both functions use chosenText, so the
 * set checked at parse time is the same set drawn from at run time.
 */
#include "app/cli/GroupsCommand.h"

#include <charconv>
#include <chrono>
#include <ostream>

#include "morse/Cp1252.h"
#include "training/random/RandomGroupGenerator.h"
#include "training/random/RandomMemo.h"
#include "training/random/RandomSource.h"
#include "training/random/Vocabulary.h"

namespace velumi::cli {
namespace {

// Accepts only a complete decimal integer, with an optional leading minus. from_chars refuses a
// leading plus or a space, ptr == end refuses trailing text such as "5x", and an out-of-range
// value gives a nonzero ec. An empty string also fails.
bool parseWhole(const std::string& text, long long& value) {
    const char* end = text.data() + text.size();
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && !text.empty();
}

// Maps each fixed --pool word to its selection. The chars= form is handled separately because it
// carries text.
struct PoolName {
    const char* name;
    PoolSelection selection;
};
constexpr PoolName kPools[] = {
    {"letters", PoolSelection::Letters}, {"figures", PoolSelection::Figures},
    {"stops", PoolSelection::Stops},     {"local", PoolSelection::Local},
    {"letters-figures", PoolSelection::LettersFigures}, {"all", PoolSelection::All},
};

// The chosen-characters box takes at most 70 characters and no spaces.
constexpr std::size_t kMaxChosenText = 70;

// Converts to CP1252 and removes every space, so "a b" gives "ab". The 70-character limit applies
// to this result, not to the typed text.
std::string chosenText(const GroupsOptions& o) {
    std::string text = utf8ToCp1252(o.chosenCharacters);
    std::erase(text, ' ');
    return text;
}

}  // namespace

// Each option may be written "--name=value" or "--name value". A later occurrence of an option
// overwrites an earlier one. The rules about how options combine are checked after the loop, once
// every option is known, so their order on the command line does not matter.
bool parseGroupsOptions(const std::vector<std::string>& args, GroupsOptions& o, std::string& error) {
    bool poolSet = false, lengthSet = false, nonMixed = false, callsigns = false;
    RandomSeriesOptions& series = o.series;
    for (size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::optional<std::string> inlineValue;
        // Only words that start with "--" are split, at the first '='. "--pool=chars=A=B" gives
        // the name --pool and the value "chars=A=B", while "-h=x" stays one unknown name.
        if (const auto eq = name.find('='); name.rfind("--", 0) == 0 && eq != std::string::npos) {
            inlineValue = name.substr(eq + 1);
            name = name.substr(0, eq);
        }
        std::string v;
        // Uses the inline value when there is one, else consumes the next word. An empty inline
        // value such as "--count=" is passed on and refused by that option's own check.
        auto value = [&]() {
            if (inlineValue) {
                v = *inlineValue;
                return true;
            }
            if (i + 1 >= args.size()) {
                error = name + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        // A flag written with a value, such as "--lowercase=x", is refused rather than ignored.
        auto flag = [&](bool& target) {
            if (inlineValue) {
                error = name + " takes no value";
                return false;
            }
            target = true;
            return true;
        };
        if (name == "--help" || name == "-h") {
            if (!flag(o.help)) return false;
        } else if (name == "--pool") {
            if (!value()) return false;
            poolSet = true;
            bool known = false;
            for (const auto& p : kPools) {
                if (v != p.name) continue;
                o.pool = p.selection;
                known = true;
            }
            // chars= is tried only when no fixed name matched. The text after the six-character
            // prefix is kept raw here and checked after the loop.
            if (!known && v.rfind("chars=", 0) == 0) {
                o.pool = PoolSelection::Chosen;
                o.chosenCharacters = v.substr(6);
                known = true;
            }
            if (!known) {
                error = "--pool must be letters, figures, stops, local, letters-figures, all or chars=TEXT (got \"" +
                        v + "\")";
                return false;
            }
        } else if (name == "--vocabulary") {
            if (!value()) return false;
            // An empty name, which "--vocabulary=" can give, is refused here rather than failing
            // later when the file is loaded.
            if (v.empty()) {
                error = "--vocabulary needs a file name";
                return false;
            }
            o.vocabularyFile = v;
            series.vocabulary = true;
        } else if (name == "--count") {
            long long n = 0;
            if (!value()) return false;
            // Parsing into a long long before the range check keeps input such as 99999999999 from
            // overflowing the int.
            if (!parseWhole(v, n) || n < RandomSeriesOptions::kMinCount || n > RandomSeriesOptions::kMaxCount) {
                error = "--count must be a whole number from 5 to 1000 (got \"" + v + "\")";
                return false;
            }
            series.count = static_cast<int>(n);
        } else if (name == "--length") {
            long long n = 0;
            if (!value()) return false;
            lengthSet = true;
            // "random" stores the generator's random-length marker instead of a number.
            if (v == "random") {
                series.groupLength = RandomSeriesOptions::kRandomGroupLength;
            } else if (parseWhole(v, n) && n >= RandomSeriesOptions::kMinGroupLength &&
                       n <= RandomSeriesOptions::kMaxGroupLength) {
                series.groupLength = static_cast<int>(n);
            } else {
                error = "--length must be a whole number from 2 to 8 or random (got \"" + v + "\")";
                return false;
            }
        } else if (name == "--non-mixed") {
            if (!flag(nonMixed)) return false;
        } else if (name == "--callsigns") {
            if (!flag(callsigns)) return false;
        } else if (name == "--leading-v") {
            if (!flag(series.leadingV)) return false;
        } else if (name == "--lowercase") {
            if (!flag(series.lowercase)) return false;
        } else if (name == "--seed") {
            long long seed = 0;
            if (!value()) return false;
            // Negative seeds are refused, so the cast to uint64 never wraps.
            if (!parseWhole(v, seed) || seed < 0) {
                error = "--seed must be a whole number of 0 or more (got \"" + v + "\")";
                return false;
            }
            o.seed = static_cast<std::uint64_t>(seed);
        } else {
            error = "unknown option " + name;
            return false;
        }
    }
    // Help skips every combination check, so "--help --callsigns" still prints the usage.
    if (o.help) return true;

    // The window's word options: vocabulary has none, callsigns exclude
    // non-mixed groups and exist only for 5-character letters and figures.
    if (series.vocabulary) {
        // Reports only the first clashing option, always in the order pool, length, non-mixed,
        // callsigns, whatever order they were given in.
        const char* clash = poolSet ? "--pool" : lengthSet ? "--length" : nonMixed ? "--non-mixed"
                                                   : callsigns ? "--callsigns" : nullptr;
        if (clash) {
            error = std::string(clash) + " does not go with --vocabulary (words are spelled as they are)";
            return false;
        }
    }
    if (callsigns && nonMixed) {
        error = "--callsigns and --non-mixed exclude each other";
        return false;
    }
    // The default pool is All, so --callsigns always needs --pool letters-figures given
    // explicitly, together with a group length of 5.
    if (callsigns && (o.pool != PoolSelection::LettersFigures || series.groupLength != 5)) {
        error = "--callsigns needs --pool letters-figures and --length 5";
        return false;
    }
    // Callsigns win over non-mixed in this choice, although the check above already refuses the
    // two together.
    series.content = callsigns ? GroupContent::Callsigns : nonMixed ? GroupContent::NonMixed : GroupContent::Mixed;
    if (o.pool == PoolSelection::Chosen) {
        const std::string text = chosenText(o);
        CharacterPool pool;
        if (text.size() > kMaxChosenText) {
            error = "--pool chars= takes at most 70 characters";
            return false;
        }
        // A return of zero is taken to mean there is no drawable character. This local pool exists
        // only for the check.
        if (pool.setChosenCharacters(text) == 0) {
            error = "--pool chars= holds no character Velumi can draw (letters, figures, . , ? / + ' - = \" ! ( ) : ; < > @)";
            return false;
        }
    }
    // The local selection is accepted only together with a vocabulary.
    if (o.pool == PoolSelection::Local && !series.vocabulary) {
        error = "--pool local selects nothing: velumi-cli has no local characters";
        return false;
    }
    return true;
}

std::string groupsUsage() {
    return "Usage: velumi-cli groups [options]\n\n"
           "Prints a random series as the Random mode makes it: groups separated by one space, a line per\n"
           "series, letters in upper case. Pipe it into `velumi-cli render --text-file - --group-gaps`\n"
           "to make a practice file.\n\n"
           "  --pool NAME            characters to draw from (all): letters, figures, stops, local,\n"
           "                         letters-figures, all, or chars=TEXT for a chosen set (at most 70;\n"
           "                         a character typed twice is drawn twice as often)\n"
           "  --vocabulary FILE      spell words and phrases drawn from FILE (UTF-8, one a line)\n"
           "  --count 5..1000        characters in the series, the V group included (250); other\n"
           "                         values are refused; a vocabulary word once begun is finished\n"
           "  --length 2..8|random   characters per group, or a random length for each group (5)\n"
           "  --non-mixed            a group is all letters, all figures, or all other characters\n"
           "  --callsigns            groups shaped as callsigns (needs --pool letters-figures, --length 5)\n"
           "  --leading-v            begin with a group of V's\n"
           "  --lowercase            print letters in lower case\n"
           "  --seed N               seed of the random generator (default: from the clock)\n"
           "\nExit status: 0 done, 1 unreadable vocabulary file or unwritable output, 2 bad option.\n";
}

// Rebuilds the pool from options that parseGroupsOptions accepted, so the result of
// setChosenCharacters is not checked again.
int runGroups(const GroupsOptions& o, std::ostream& out, std::ostream& err) {
    CharacterPool pool;
    if (o.pool == PoolSelection::Chosen) {
        pool.setChosenCharacters(chosenText(o));
    } else {
        pool.select(o.pool);
    }
    std::optional<Vocabulary> vocabulary;
    if (o.series.vocabulary) {
        std::string error;
        // A failed load leaves the optional empty with error filled, and the message prints it
        // after "cannot read".
        vocabulary = Vocabulary::load(o.vocabularyFile, error);
        if (!vocabulary) {
            err << "velumi-cli groups: cannot read " << error << "\n";
            return 1;
        }
        // A readable file that holds no word also gives status 1.
        if (vocabulary->empty()) {
            err << "velumi-cli groups: " << o.vocabularyFile << " holds no word\n";
            return 1;
        }
    }
    // With --seed its value is used, 0 included, because the option is tested for presence, not
    // for its value. Without it, the clock's tick count since the epoch seeds the generator.
    const std::uint64_t seed =
        o.seed ? *o.seed : static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
    SeededRandomSource random(seed);
    RandomGroupGenerator generator(pool, o.series, random);
    // The generator receives a pointer to the vocabulary, which lives until this function returns,
    // so it outlasts the generation.
    if (vocabulary) generator.setVocabulary(&*vocabulary);
    TextMemo memo;
    // A false return means the options leave nothing to play. It is reported with status 2, like a
    // bad option.
    if (!generator.generateQuickly(memo)) {
        err << "velumi-cli groups: " << RandomGroupGenerator::kNothingToPlay << "\n";
        return 2;
    }
    std::string text;
    // Each memo line is copied so its trailing spaces can be trimmed before it is converted back
    // to UTF-8. Every line, the last included, ends with a newline.
    for (std::string line : memo.lines()) {
        while (!line.empty() && line.back() == ' ') line.pop_back();
        text += cp1252ToUtf8(line);
        text += '\n';
    }
    // The stream is flushed before its state is tested, so a failed buffered write shows up as
    // status 1.
    out << text << std::flush;
    if (!out) {
        err << "velumi-cli groups: cannot write the output\n";
        return 1;
    }
    return 0;
}

}  // namespace velumi::cli
