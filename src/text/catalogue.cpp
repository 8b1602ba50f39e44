/*
 * Turns the bytes of a compiled gettext catalogue into a map from message id to entry, and answers
 * lookups from that map. The constructor does the whole parse and copies each string out, so the
 * byte array is not needed afterwards. Lookups return views into the stored translations, which
 * hold only while the catalogue lives. The plural rule is kept as text and evaluated anew for each
 * plural lookup, so an unreadable rule throws there and not at construction.
 */
#include "catalogue.h"

#include <cstdint>
#include <stdexcept>

namespace mc::text {

namespace {

constexpr std::uint32_t kMagic = 0x950412de;

// Reads four bytes as little-endian, or as big-endian when `swapped`, whatever the machine's own
// order. Testing `at > size` first keeps the subtraction from wrapping round.
std::uint32_t word(const unsigned char* bytes, std::size_t size, std::size_t at, bool swapped) {
    if (at > size || size - at < 4)
        throw std::runtime_error("catalogue: truncated");
    const std::uint32_t b0 = bytes[at], b1 = bytes[at + 1], b2 = bytes[at + 2], b3 = bytes[at + 3];
    return swapped ? (b0 << 24) | (b1 << 16) | (b2 << 8) | b3
                   : b0 | (b1 << 8) | (b2 << 16) | (b3 << 24);
}

// Recursive descent over a C expression in n, each level one precedence of C's.
class RuleReader {
  public:
    RuleReader(std::string_view rule, unsigned long long n) : m_rule(rule), m_n(n) {}

    // Text left after a complete expression is an error: "n 1" reads n, then fails on the 1.
    unsigned long long all() {
        const unsigned long long value = conditional();
        skipBlanks();
        if (m_at != m_rule.size())
            fail();
        return value;
    }

  private:
    [[noreturn]] void fail() const {
        throw std::runtime_error("catalogue: cannot read the plural rule");
    }
    void skipBlanks() {
        while (m_at < m_rule.size() && (m_rule[m_at] == ' ' || m_rule[m_at] == '\t'))
            ++m_at;
    }
    // Consumes the token if it comes next, after blanks. It matches a mere prefix, so callers must
    // try "<=" before "<".
    bool take(std::string_view token) {
        skipBlanks();
        if (m_rule.substr(m_at, token.size()) != token)
            return false;
        m_at += token.size();
        return true;
    }
    // Both branches are read whichever is chosen, since evaluating is what moves `m_at` past them.
    // The recursion makes ?: group to the right: "n==1 ? 0 : n==2 ? 1 : 2" with n = 2 gives 1.
    unsigned long long conditional() {
        const unsigned long long test = logicalOr();
        if (!take("?"))
            return test;
        const unsigned long long yes = conditional();
        if (!take(":"))
            fail();
        const unsigned long long no = conditional();
        return test ? yes : no;
    }
    unsigned long long logicalOr() {
        unsigned long long value = logicalAnd();
        while (take("||")) {
            // Read into a variable first: written inside the ||, a true left side would skip the
            // call and leave the operand's text unread.
            const unsigned long long right = logicalAnd();
            value = (value || right) ? 1 : 0;
        }
        return value;
    }
    unsigned long long logicalAnd() {
        unsigned long long value = equality();
        while (take("&&")) {
            // Read before the && for the same reason, here when the left side is 0.
            const unsigned long long right = equality();
            value = (value && right) ? 1 : 0;
        }
        return value;
    }
    unsigned long long equality() {
        unsigned long long value = relation();
        for (;;) {
            if (take("=="))
                value = value == relation() ? 1 : 0;
            else if (take("!="))
                value = value != relation() ? 1 : 0;
            else
                return value;
        }
    }
    unsigned long long relation() {
        unsigned long long value = sum();
        // The two-character operators come first; otherwise "<" would match the start of "<=" and
        // the operand would begin at "=".
        for (;;) {
            if (take("<="))
                value = value <= sum() ? 1 : 0;
            else if (take(">="))
                value = value >= sum() ? 1 : 0;
            else if (take("<"))
                value = value < sum() ? 1 : 0;
            else if (take(">"))
                value = value > sum() ? 1 : 0;
            else
                return value;
        }
    }
    // The loop groups to the left, so 7-2-1 is 4. The arithmetic is unsigned: 1-2 wraps to the
    // largest value.
    unsigned long long sum() {
        unsigned long long value = product();
        for (;;) {
            if (take("+"))
                value += product();
            else if (take("-"))
                value -= product();
            else
                return value;
        }
    }
    unsigned long long product() {
        unsigned long long value = unary();
        for (;;) {
            if (take("*")) {
                value *= unary();
            } else if (take("/") || take("%")) {
                // Both operators are one character long, so the character just before `m_at` tells
                // which one was taken.
                const bool divide = m_rule[m_at - 1] == '/';
                const unsigned long long right = unary();
                // Dividing by zero would be undefined behaviour; here it becomes the same error as
                // an unreadable rule.
                if (right == 0)
                    fail();
                value = divide ? value / right : value % right;
            } else {
                return value;
            }
        }
    }
    // Reads an operand: a negation, a parenthesised expression, n or a decimal number. Parentheses
    // start again at the lowest precedence, and "!!n" gives 0 or 1.
    unsigned long long unary() {
        if (take("!"))
            return unary() == 0 ? 1 : 0;
        if (take("(")) {
            const unsigned long long value = conditional();
            if (!take(")"))
                fail();
            return value;
        }
        if (take("n"))
            return m_n;
        skipBlanks();
        if (m_at >= m_rule.size() || m_rule[m_at] < '0' || m_rule[m_at] > '9')
            fail();
        unsigned long long value = 0;
        while (m_at < m_rule.size() && m_rule[m_at] >= '0' && m_rule[m_at] <= '9')
            value = value * 10 + static_cast<unsigned long long>(m_rule[m_at++] - '0');
        return value;
    }

    std::string_view m_rule;
    std::size_t m_at = 0;
    unsigned long long m_n;
};

// "plural=EXPR;" of the header's Plural-Forms line.
std::string pluralRuleOf(std::string_view header) {
    const std::size_t line = header.find("Plural-Forms:");
    if (line == std::string_view::npos)
        return "n != 1";
    const std::size_t end = header.find('\n', line);
    // Without a closing newline `end` is npos; the length is then larger than what remains, and
    // substr stops at the header's end.
    const std::string_view forms = header.substr(line, end - line);
    // "nplurals=2" does not match, because an s stands before its equals sign. From "nplurals=2;
    // plural=n != 1;" the rule becomes "n != 1".
    const std::size_t start = forms.find("plural=");
    if (start == std::string_view::npos)
        return "n != 1";
    std::string_view rule = forms.substr(start + 7);
    if (const std::size_t semicolon = rule.find(';'); semicolon != std::string_view::npos)
        rule = rule.substr(0, semicolon);
    return std::string(rule);
}

} // namespace

unsigned long long evaluatePluralRule(std::string_view rule, unsigned long long n) {
    return RuleReader(rule, n).all();
}

Catalogue::Catalogue(const unsigned char* bytes, std::size_t size) {
    const std::uint32_t magic = word(bytes, size, 0, false);
    // The magic number also tells the byte order: if it matches only when read reversed, each
    // later word is read reversed too.
    if (magic != kMagic && word(bytes, size, 0, true) != kMagic)
        throw std::runtime_error("catalogue: not a compiled catalogue");
    const bool swapped = magic != kMagic;
    const std::uint32_t count = word(bytes, size, 8, swapped);
    const std::uint32_t originals = word(bytes, size, 12, swapped);
    const std::uint32_t translations = word(bytes, size, 16, swapped);
    // A table holds eight bytes per string, its length and then its offset from the start of the
    // bytes. Taking the length from the table keeps zeros inside a string, which separate plural
    // forms.
    const auto string = [&](std::uint32_t table, std::uint32_t i) {
        const std::size_t at = std::size_t{table} + std::size_t{i} * 8;
        const std::uint32_t length = word(bytes, size, at, swapped);
        const std::uint32_t offset = word(bytes, size, at + 4, swapped);
        if (offset > size || size - offset < length)
            throw std::runtime_error("catalogue: truncated");
        return std::string(reinterpret_cast<const char*>(bytes) + offset, length);
    };
    for (std::uint32_t i = 0; i < count; ++i) {
        Entry entry;
        entry.id = string(originals, i);
        // A plural message's id is the singular, a zero and the plural. The plural must be copied
        // out before the resize cuts it off.
        if (const std::size_t zero = entry.id.find('\0'); zero != std::string::npos) {
            entry.plural = entry.id.substr(zero + 1);
            entry.id.resize(zero);
        }
        entry.translation = string(translations, i);
        // The key is a separate copy because `entry`, its id included, is moved into the map. With
        // a repeated id the first entry stays.
        std::string key = entry.id;
        m_entries.emplace(std::move(key), std::move(entry));
    }
    // Looked up after the loop, since the header is itself one of the entries.
    const auto header = m_entries.find("");
    m_pluralRule = pluralRuleOf(header == m_entries.end() ? "" : header->second.translation);
}

std::optional<std::string_view> Catalogue::find(std::string_view id) const {
    const auto entry = m_entries.find(std::string(id));
    // An empty id is refused, so the header is not handed out as a translation.
    if (entry == m_entries.end() || id.empty())
        return std::nullopt;
    const std::string& translation = entry->second.translation;
    // Building the view from c_str() ends it at the first zero, so a plural message yields its
    // first form.
    const std::string_view first(translation.c_str());
    if (first.empty())
        return std::nullopt;
    return first;
}

unsigned long long Catalogue::pluralForm(unsigned long long n) const {
    return evaluatePluralRule(m_pluralRule, n);
}

// Finds no form when the message has no plural, the rule's index lies beyond the stored forms, or
// the chosen form is empty; the caller then falls back on its own texts.
std::optional<std::string_view> Catalogue::findPlural(std::string_view singular,
                                                      unsigned long long n) const {
    const auto entry = m_entries.find(std::string(singular));
    if (entry == m_entries.end() || entry->second.plural.empty())
        return std::nullopt;
    std::string_view forms = entry->second.translation;
    // Each step drops one form with its zero. With the rule "n != 1", n = 5 gives index 1, so one
    // form is dropped and the second is returned.
    for (unsigned long long form = pluralForm(n); form > 0; --form) {
        const std::size_t zero = forms.find('\0');
        if (zero == std::string_view::npos)
            return std::nullopt;
        forms.remove_prefix(zero + 1);
    }
    // The last form has no zero after it; find then returns npos and substr takes the rest.
    const std::string_view chosen = forms.substr(0, forms.find('\0'));
    if (chosen.empty())
        return std::nullopt;
    return chosen;
}

} // namespace mc::text
