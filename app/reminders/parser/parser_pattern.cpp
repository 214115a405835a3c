#include "app/reminders/parser/parser_pattern.h"

#include <QString>

#define PCRE2_CODE_UNIT_WIDTH 16
#include <pcre2.h>

namespace zivo::reminders {
namespace {

// PCRE2's own \s plus the Unicode white space it leaves out without Unicode
// properties, written for use inside a character class.
constexpr QStringView kSpaceClassBody =
    u"\\s\\x{00A0}\\x{1680}\\x{2000}-\\x{200A}\\x{2028}\\x{2029}\\x{202F}\\x{205F}\\x{3000}\\x{FEFF}";

QString widenSpaces(const QString& pattern) {
    QString out;
    out.reserve(pattern.size() * 2);
    bool inClass = false;
    for (qsizetype i = 0; i < pattern.size(); ++i) {
        const QChar c = pattern[i];
        if (c == u'\\' && i + 1 < pattern.size()) {
            const QChar next = pattern[i + 1];
            ++i;
            if (next == u's') {
                if (inClass) {
                    out += kSpaceClassBody;
                } else {
                    out += u'[';
                    out += kSpaceClassBody;
                    out += u']';
                }
            } else {
                out += c;
                out += next;
            }
            continue;
        }
        if (c == u'[' && !inClass) {
            inClass = true;
        } else if (c == u']' && inClass) {
            inClass = false;
        }
        out += c;
    }
    return out;
}

}  // namespace

ParserPattern::ParserPattern(const char* utf8Pattern, bool ignoreCase) {
    const QString pattern = widenSpaces(QString::fromUtf8(utf8Pattern));
    uint32_t options = PCRE2_UTF;
    if (ignoreCase) {
        options |= PCRE2_CASELESS;
    }
    int error = 0;
    PCRE2_SIZE errorOffset = 0;
    pcre2_code* code = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern.utf16()), PCRE2_SIZE(pattern.size()), options,
                                     &error, &errorOffset, nullptr);
    Q_ASSERT_X(code != nullptr, "ParserPattern", utf8Pattern);
    uint32_t groups = 0;
    pcre2_pattern_info(code, PCRE2_INFO_CAPTURECOUNT, &groups);
    Q_ASSERT_X(groups <= uint32_t(PatternMatch::kMaxGroups), "ParserPattern", "too many groups");
    compiled_ = pcre2_jit_compile(code, PCRE2_JIT_COMPLETE) == 0;
    code_.reset(code);
}

void ParserPattern::CodeDeleter::operator()(void* code) const {
    pcre2_code_free(static_cast<pcre2_code*>(code));
}

PatternMatch ParserPattern::match(QStringView subject, qsizetype from, Subject subjectIs) const {
    struct MatchDataDeleter {
        void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
    };
    thread_local const std::unique_ptr<pcre2_match_data, MatchDataDeleter> data(
        pcre2_match_data_create(PatternMatch::kMaxGroups + 1, nullptr));

    PatternMatch result;
    if (from < 0 || from > subject.size()) {
        return result;
    }
    // A null view has no storage; PCRE2 takes an empty subject by address.
    static const char16_t kEmpty[1] = {0};
    const char16_t* text = subject.isNull() ? kEmpty : subject.utf16();
    const auto* code = static_cast<const pcre2_code*>(code_.get());
    // The machine code's own entry skips the checks of pcre2_match, the
    // UTF-16 check among them, so it serves only a subject known to be valid.
    const int count =
        compiled_ && subjectIs == Subject::knownValid
            ? pcre2_jit_match(code, reinterpret_cast<PCRE2_SPTR>(text), PCRE2_SIZE(subject.size()), PCRE2_SIZE(from), 0,
                              data.get(), nullptr)
            : pcre2_match(code, reinterpret_cast<PCRE2_SPTR>(text), PCRE2_SIZE(subject.size()), PCRE2_SIZE(from),
                          subjectIs == Subject::knownValid ? PCRE2_NO_UTF_CHECK : 0, data.get(), nullptr);
    if (count <= 0) {
        return result;  // no match, or a subject that is not valid UTF-16
    }
    const PCRE2_SIZE* offsets = pcre2_get_ovector_pointer(data.get());
    for (int group = 0; group < count && group <= PatternMatch::kMaxGroups; ++group) {
        if (offsets[2 * group] != PCRE2_UNSET) {
            result.spans_[std::size_t(group)] = {qsizetype(offsets[2 * group]), qsizetype(offsets[2 * group + 1])};
        }
    }
    result.subject_ = subject;
    result.matched_ = true;
    return result;
}

PatternMatch ParserPattern::Matches::next() {
    PatternMatch m = pattern_.match(subject_, from_, subjectIs_);
    if (!m.hasMatch()) {
        from_ = subject_.size() + 1;
        return m;
    }
    // The parser's patterns never match empty text; should one, the walk
    // steps past it rather than finding it again.
    from_ = m.capturedEnd() > m.capturedStart() ? m.capturedEnd() : m.capturedEnd() + 1;
    return m;
}

}  // namespace zivo::reminders
