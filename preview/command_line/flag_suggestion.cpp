/*
 * Turns an argument the parser rejected into a message that names the flags most likely meant.
 * bare_name reduces names to one form and edit_distance compares them. Failing a near match, the
 * unknown word is searched for in each flag's name and help line. unexpected_argument decides
 * whether to suggest at all and joins the suggestions with listed.
 */
#include "command_line/flag_suggestion.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace preview {

namespace {

constexpr std::size_t kMostSuggestions = 3;

// "--Retro_Spread=0.3" and "retro-spread" compare as "retro-spread".
std::string bare_name(const std::string& flag)
{
    // Everything from the first '=' is the value and is dropped. An all-dash word such as "--"
    // erases to an empty name, and likely_flags answers an empty name with no suggestions.
    std::string name = flag.substr(0, flag.find('='));
    name.erase(0, name.find_first_not_of('-'));
    for (char& c : name)
        c = c == '_' ? '-' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return name;
}

bool mentions(const std::string& text, const std::string& word)
{
    std::string lower = text;
    for (char& c : lower)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower.find(word) != std::string::npos;
}

std::string listed(const std::vector<std::string>& names)
{
    std::string text;
    // The first name stands bare, the last follows " or " and the others follow ", ": {a, b, c}
    // gives "a, b or c".
    for (std::size_t i = 0; i < names.size(); ++i)
        text += (i == 0 ? "" : i + 1 == names.size() ? " or " : ", ") + names[i];
    return text;
}

} // namespace

int edit_distance(const std::string& a, const std::string& b)
{
    // One row of the Levenshtein table at a time.
    std::vector<int> row(b.size() + 1);
    // The row starts as the distances from the empty prefix of a, 0 to |b|. diagonal carries the
    // previous row's cell at j-1 before it is overwritten. For example, "spp" against "spq" ends
    // with 1 in the last cell.
    std::iota(row.begin(), row.end(), 0);
    for (std::size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const int substituted = diagonal + (a[i - 1] == b[j - 1] ? 0 : 1);
            diagonal = row[j];
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, substituted});
        }
    }
    return row[b.size()];
}

std::vector<std::string> likely_flags(const std::string& unknown, const std::vector<KnownFlag>& known)
{
    const std::string word = bare_name(unknown);
    if (word.empty())
        return {};
    std::vector<std::pair<int, std::string>> near, mentioning;
    for (const KnownFlag& flag : known) {
        const std::string name = bare_name(flag.name);
        const int distance = edit_distance(word, name);
        // An exact match after normalising ends the search at once and is the only suggestion.
        if (distance == 0)
            return {flag.name};
        // The allowed number of edits grows with the word: "spq" (3 letters) allows 1 and
        // "samples" (7 letters) allows 2. Words shorter than 6 letters still allow 1.
        if (distance <= std::max<int>(1, static_cast<int>(word.size()) / 3))
            near.emplace_back(distance, flag.name);
        else if (word.size() >= 3 && (mentions(name, word) || mentions(flag.help, word)))
            mentioning.emplace_back(distance, flag.name);
    }
    // stable_sort keeps ties in the order of known, so equal distances are listed as the flags
    // were defined.
    const auto by_distance = [](const auto& a, const auto& b) { return a.first < b.first; };
    std::stable_sort(near.begin(), near.end(), by_distance);
    std::stable_sort(mentioning.begin(), mentioning.end(), by_distance);
    std::vector<std::string> names;
    // Only the flags tied at the smallest distance are kept. The mentioning list is used only when
    // no name was near.
    for (const auto& [distance, name] : near) // only the nearest
        if (distance == near.front().first)
            names.push_back(name);
    if (near.empty())
        for (const auto& candidate : mentioning)
            names.push_back(candidate.second);
    if (names.size() > kMostSuggestions)
        names.resize(kMostSuggestions);
    return names;
}

std::string unexpected_argument(const std::string& argument, const std::vector<KnownFlag>& known)
{
    const bool flag = argument.size() > 1 && argument[0] == '-';
    std::vector<std::string> suggestions;
    if (flag) {
        suggestions = likely_flags(argument, known);
    } else {
        // A flag's name without its dashes.
        const std::vector<std::string> exact = likely_flags(argument, known);
        // A word without dashes gets a suggestion only when it is exactly a flag's name. Any other
        // stray value gets no guesses.
        if (!exact.empty() && bare_name(exact.front()) == bare_name(argument))
            suggestions = exact;
    }
    const std::string what = flag ? argument.substr(0, argument.find('=')) + ": no such flag"
                                  : "'" + argument + "': an argument without a flag";
    if (suggestions.empty())
        return what + " (--help lists every flag)";
    return what + "; did you mean " + listed(suggestions) + "?";
}

} // namespace preview
