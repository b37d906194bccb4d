#include "terminal/rolls_in_doubt.h"

#include "frame/log_categories.h"
#include "frame/state_file.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace rollterm {
namespace {

constexpr const char* kWhat = "ledger of rolls in doubt";

// The text fields of an entry with their names in the file.
struct TextField {
    const char* name;
    QString RollInDoubt::*member;
};
constexpr TextField kTextFields[] = {
    {"roll", &RollInDoubt::rollNumber},         {"machine", &RollInDoubt::machineCode},
    {"date", &RollInDoubt::jobDate},            {"shift", &RollInDoubt::shiftCode},
    {"order", &RollInDoubt::orderSerial},       {"lot", &RollInDoubt::lotNumber},
    {"counter", &RollInDoubt::rollCount},       {"rpm", &RollInDoubt::rpm},
    {"room", &RollInDoubt::inspectionRoom},     {"worker", &RollInDoubt::workerCode},
};

QJsonObject toJson(const RollInDoubt& r) {
    QJsonObject o;
    for (const TextField& f : kTextFields)
        o.insert(QLatin1String(f.name), r.*f.member);
    o.insert(QStringLiteral("billed_kg"), r.billedWeight);
    o.insert(QStringLiteral("scale_kg"), r.scaleWeight);
    o.insert(QStringLiteral("when"), r.when.toString(Qt::ISODateWithMs));
    return o;
}

// An entry as stored; false when the object lacks a field the terminal writes.
bool fromJson(const QJsonObject& o, RollInDoubt& r) {
    for (const TextField& f : kTextFields) {
        const QJsonValue v = o.value(QLatin1String(f.name));
        if (!v.isString()) return false;
        r.*f.member = v.toString();
    }
    const QJsonValue billed = o.value(QStringLiteral("billed_kg")), scale = o.value(QStringLiteral("scale_kg"));
    if (!billed.isDouble() || !scale.isDouble() || r.rollNumber.isEmpty()) return false;
    r.billedWeight = billed.toDouble();
    r.scaleWeight = scale.toDouble();
    r.when = QDateTime::fromString(o.value(QStringLiteral("when")).toString(), Qt::ISODateWithMs);
    return r.when.isValid();
}

} // namespace

RollInDoubt RollInDoubt::of(const RollRecord& roll, const QDateTime& when) {
    RollInDoubt d;
    d.rollNumber = roll.rollNumber;
    d.machineCode = roll.machineCode;
    d.jobDate = roll.jobDate;
    d.shiftCode = roll.shiftCode;
    d.orderSerial = roll.orderSerial;
    d.lotNumber = roll.lotNumber;
    d.rollCount = roll.rollCount;
    d.rpm = roll.rpm;
    d.billedWeight = roll.billedWeight;
    d.scaleWeight = roll.scaleWeight;
    d.inspectionRoom = roll.inspectionRoom;
    d.workerCode = roll.workerCode;
    d.when = when;
    return d;
}

RollRecord RollInDoubt::record() const {
    RollRecord r;
    r.rollNumber = rollNumber;
    r.machineCode = machineCode;
    r.jobDate = jobDate;
    r.shiftCode = shiftCode;
    r.orderSerial = orderSerial;
    r.lotNumber = lotNumber;
    r.rollCount = rollCount;
    r.rpm = rpm;
    r.billedWeight = float(billedWeight);
    r.scaleWeight = float(scaleWeight);
    r.inspectionRoom = inspectionRoom;
    r.workerCode = workerCode;
    return r;
}

RollsInDoubt::RollsInDoubt(QString stateDir)
    : dir_(std::move(stateDir)), path_(QDir(dir_).filePath(QLatin1String(kFileName))) {}

QList<RollInDoubt> RollsInDoubt::entries() {
    return load().value_or(QList<RollInDoubt>());
}

std::optional<QList<RollInDoubt>> RollsInDoubt::load() {
    const std::optional<QByteArray> content = readStateFile(path_, lcTerminal(), kWhat);
    if (!content) return std::nullopt;
    if (content->isEmpty()) return QList<RollInDoubt>();
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(*content, &error);
    QList<RollInDoubt> rolls;
    bool whole = error.error == QJsonParseError::NoError && doc.isArray();
    for (const QJsonValue& v : doc.array()) {
        RollInDoubt r;
        whole = whole && v.isObject() && fromJson(v.toObject(), r);
        if (!whole) break;
        rolls << r;
    }
    if (whole) return rolls;
    // Kept aside, not lost: the rolls it names still need to be looked at.
    const QString aside =
        path_ + QStringLiteral(".damaged-") + QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const bool moved = QFile::rename(path_, aside);
    qCCritical(lcTerminal, "%s %s is damaged (%s); %s", kWhat, qPrintable(path_),
               qPrintable(error.error != QJsonParseError::NoError ? error.errorString()
                                                                   : QStringLiteral("an entry lacks a value")),
               moved ? qPrintable(QStringLiteral("kept aside as ") + aside)
                     : "it could not be set aside and is left as it is");
    if (!moved) return std::nullopt;
    return QList<RollInDoubt>();
}

bool RollsInDoubt::add(const RollInDoubt& roll) {
    // A ledger that cannot be read is never written over: the rolls it holds would be lost.
    std::optional<QList<RollInDoubt>> held = load();
    if (!held) return false;
    QList<RollInDoubt>& rolls = *held;
    rolls.removeIf([&](const RollInDoubt& r) { return r.rollNumber == roll.rollNumber; });
    rolls << roll;
    if (!write(rolls)) return false;
    qCWarning(lcTerminal, "roll %s machine %s is kept in the ledger of rolls in doubt (%lld in doubt)",
              qPrintable(roll.rollNumber), qPrintable(roll.machineCode), static_cast<long long>(rolls.size()));
    return true;
}

bool RollsInDoubt::remove(const QString& rollNumber) {
    std::optional<QList<RollInDoubt>> held = load();
    if (!held) return false;
    QList<RollInDoubt>& rolls = *held;
    if (!rolls.removeIf([&](const RollInDoubt& r) { return r.rollNumber == rollNumber; })) return true;
    return write(rolls);
}

bool RollsInDoubt::write(const QList<RollInDoubt>& rolls) {
    QJsonArray a;
    for (const RollInDoubt& r : rolls)
        a.append(toJson(r));
    return writeStateFile(dir_, path_, QJsonDocument(a).toJson(QJsonDocument::Indented), lcTerminal(), kWhat);
}

} // namespace rollterm
