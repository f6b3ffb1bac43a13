#pragma once

#include <QHash>
#include <QString>

namespace jornix {

// A name that compares without regard to case ("LOG:LogDate" is "LOG:LOGDATE"), as the key of a hash. A
// look-up makes no folded copy of the name it looks for: ASCII names, nearly all of them, are hashed and
// compared a character at a time; others are hashed by their case-folded text.
class CaselessName
{
public:
    CaselessName(const QString& text) : text_(text) {} // implicit, so that look-ups take a plain QString
    const QString& Text() const { return text_; }

    friend bool operator==(const CaselessName& a, const CaselessName& b)
    {
        return a.text_.size() == b.text_.size() && a.text_.compare(b.text_, Qt::CaseInsensitive) == 0;
    }

private:
    QString text_;
};

size_t qHash(const CaselessName& name, size_t seed = 0);

// Values by names that compare without regard to case.
template <typename T> using CaselessHash = QHash<CaselessName, T>;

} // namespace jornix
