#pragma once

#include "book/RegexMatches.h"
#include "state/App.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace tav {

// How chapter headings are found: the built-in rule (ForEachHeading), or a
// user's expression from the setting "章节规则": Perl syntax over whole
// characters, searched in each line; a heading runs from where the
// expression matches to the end of its line.
class HeadingRule {
public:
    // "" is the built-in rule.
    explicit HeadingRule(const std::string& expression);

    bool builtIn() const { return !m_pattern; }
    // False for an expression that does not compile (error() says why) or
    // one that matches an empty text, which would make every line a heading.
    bool valid() const { return m_error.empty(); }
    const std::string& error() const { return m_error; }

    // Hands each heading of a UTF-8 text of whole lines to onHeading, in
    // order (a CR before a line's LF is part of its heading, as in the
    // built-in rule). False when the rule cannot be used.
    bool forEachHeading(std::string_view text, const std::function<void(std::string_view)>& onHeading) const;

private:
    std::shared_ptr<CharacterPattern> m_pattern;
    std::string m_error;
};

// The rules a user can pick by name, the built-in one ("默认", an empty
// expression) first.
struct NamedHeadingRule {
    std::string name;
    std::string expression;
};
const std::vector<NamedHeadingRule>& NamedHeadingRules();

// How many headings the rule finds in the open plain-text book, read again
// chunk by chunk, serving window events after each; -1 when there is no such
// book, or when stillWanted says no after an event pass (a newer count runs).
int CountHeadings(App& app, const HeadingRule& rule, const std::function<bool()>& stillWanted);

} // namespace tav
