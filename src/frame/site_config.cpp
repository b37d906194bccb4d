#include "frame/site_config.h"

#include "frame/app_error.h"

#include <QFile>

#include <cstdint>

namespace rollterm {
namespace {

// Pseudo-random generator of the scrambling: a 64-bit mixing generator from a fixed starting state, seeded
// with the hash of the configuration's name. Both the terminal and the installation tool use this code.
class ScrambleGenerator {
  public:
    explicit ScrambleGenerator(std::uint32_t seed)
        : state_(0x6A09E667F3BCC908ull ^ (std::uint64_t{seed} << 17)) {}
    double next() {
        state_ += 0x9E3779B97F4A7C15ull;
        std::uint64_t z = state_;
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
        z ^= z >> 31;
        return static_cast<double>(z >> 11) * (1.0 / 9007199254740992.0); // [0, 1)
    }

  private:
    std::uint64_t state_;
};

// 32-bit hash of the configuration's name: each character's code, scaled by two powers of two whose exponents
// step through cycles of three and of five, folded in by exclusive-or.
std::uint32_t nameHash(const char* name) {
    static constexpr int kFirst[3] = {0, 7, 19};
    static constexpr int kSecond[5] = {3, 11, 16, 24, 13};
    std::uint32_t h = 0;
    for (int i = 0; name[i]; ++i) {
        const std::uint32_t c = static_cast<unsigned char>(name[i]);
        h ^= (c << kFirst[i % 3]) ^ (c << kSecond[i % 5]);
    }
    return h;
}

QString shift(const QString& text, bool forward) {
    ScrambleGenerator gen(nameHash(kConfigurationName));
    QString out;
    out.reserve(text.size());
    for (QChar ch : text) {
        const int c = ch.unicode();
        if (c < 32 || c > 126) continue;
        const int k = static_cast<int>(gen.next() * 95.0);
        int d = forward ? c + k : c - k;
        if (forward && d > 126) d -= 95;
        if (!forward && d < 32) d += 95;
        out += QChar(d);
    }
    return out;
}

constexpr int kItemLimit = 255;

// Removes blanks (spaces only) at both ends.
QString trimBlanks(const QString& s) {
    int b = 0, e = s.size();
    while (b < e && s[b] == u' ')
        ++b;
    while (e > b && s[e - 1] == u' ')
        --e;
    return s.mid(b, e - b);
}

} // namespace

QString scrambleSiteText(const QString& plain) {
    return shift(plain, true);
}
QString descrambleSiteText(const QString& scrambled) {
    return shift(scrambled, false);
}

QString joinSiteFileItems(const QByteArray& content) {
    QStringList items;
    QString item;
    bool quoted = false, inItem = false;
    auto finish = [&] {
        items << trimBlanks(item.left(kItemLimit));
        item.clear();
        inItem = false;
    };
    const QString text = QString::fromLatin1(content);
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == u'"')
                quoted = false;
            else
                item += c;
            continue;
        }
        if (c == u'"' && trimBlanks(item).isEmpty()) {
            item.clear();
            quoted = true;
            inItem = true;
        } else if (c == u',') {
            finish();
            inItem = true; // a comma always opens a next item, even an empty one at the end
        } else if (c == u'\n' || c == u'\r') {
            if (inItem || !item.isEmpty()) finish();
            if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
        } else {
            item += c;
            inItem = true;
        }
    }
    if (inItem || !item.isEmpty()) finish();
    return items.join(u',');
}

QString siteSettingFromRecord(const QString& record, int n) {
    switch (n) {
    case 0:
        return record.mid(0, 1);
    case 1:
        return record.mid(1, 30).trimmed();
    case 2:
        return record.mid(31, 30).trimmed();
    case 3:
        return record.mid(61, 30).trimmed();
    case 4:
        return record.mid(91, 30).trimmed();
    default:
        return {};
    }
}

QString ReadSiteSetting(const QString& configDir, int n) {
    QFile file(configDir + u'/' + QLatin1String(kSiteFileName));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(QStringLiteral("사이트 설정 파일을 읽을 수 없습니다: ") + file.fileName() + u" (" +
                       file.errorString() + u')');
    const QByteArray content = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw AppError(QStringLiteral("사이트 설정 파일을 읽을 수 없습니다: ") + file.fileName());
    return siteSettingFromRecord(descrambleSiteText(joinSiteFileItems(content)), n);
}

QString composeSiteRecord(const SiteRecord& r) {
    auto col = [](const QString& s) { return s.left(30).leftJustified(30, u' '); };
    return QString(r.flag) + col(r.server) + col(r.userId) + col(r.password) + col(r.database);
}

QByteArray siteFileContent(const SiteRecord& record) {
    // The reading trims blanks at the edges of every comma-separated item and takes an item that starts with
    // a double quote as quoted. A tab is not a blank and is dropped before descrambling without drawing a
    // number, so a tab guards each such edge and the scrambled text comes back exactly.
    const QStringList parts = scrambleSiteText(composeSiteRecord(record)).split(u',');
    QStringList guarded;
    for (QString p : parts) {
        if (p.startsWith(u' ') || p.startsWith(u'"')) p.prepend(u'\t');
        if (p.endsWith(u' ')) p.append(u'\t');
        guarded << p;
    }
    return guarded.join(u',').toLatin1() + "\r\n";
}

} // namespace rollterm
