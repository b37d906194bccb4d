/*
 * Converts ledger entries of rolls in doubt to and from the JSON kept in the ledger file, and to
 * and from the RollRecord that the insert and the stored-row check use. The ten text fields share
 * one name table, so writing and reading use the same keys. The two weights and the save time are
 * handled on their own.
 */
#include "terminal/rolls_in_doubt.h"


namespace rollterm {
namespace {

// The text fields of an entry with their names in the file.
struct TextField {
    const char* name;
    QString RollInDoubt::*member;
};
// A field added here is covered by both toJson and fromJson.
constexpr TextField kTextFields[] = {
    {"roll", &RollInDoubt::rollNumber},         {"machine", &RollInDoubt::machineCode},
    {"date", &RollInDoubt::jobDate},            {"shift", &RollInDoubt::shiftCode},
    {"order", &RollInDoubt::orderSerial},       {"lot", &RollInDoubt::lotNumber},
    {"counter", &RollInDoubt::rollCount},       {"rpm", &RollInDoubt::rpm},
    {"room", &RollInDoubt::inspectionRoom},     {"worker", &RollInDoubt::workerCode},
};

} // namespace

QJsonObject RollInDoubt::toJson() const {
    QJsonObject o;
    for (const TextField& f : kTextFields)
        o.insert(QLatin1String(f.name), this->*f.member);
    o.insert(QStringLiteral("billed_kg"), billedWeight);
    o.insert(QStringLiteral("scale_kg"), scaleWeight);
    o.insert(QStringLiteral("when"), when.toString(Qt::ISODateWithMs));
    return o;
}

std::optional<RollInDoubt> RollInDoubt::fromJson(const QJsonObject& o) {
    RollInDoubt r;
    for (const TextField& f : kTextFields) {
        const QJsonValue v = o.value(QLatin1String(f.name));
        // A missing or non-string text field rejects the whole entry rather than reading as empty.
        if (!v.isString()) return std::nullopt;
        r.*f.member = v.toString();
    }
    const QJsonValue billed = o.value(QStringLiteral("billed_kg")), scale = o.value(QStringLiteral("scale_kg"));
    // An entry without a roll number is rejected, since the roll number is the entry's key.
    if (!billed.isDouble() || !scale.isDouble() || r.rollNumber.isEmpty()) return std::nullopt;
    r.billedWeight = billed.toDouble();
    r.scaleWeight = scale.toDouble();
    // A missing "when" reads as an empty string, which gives an invalid time, so the entry is
    // rejected.
    r.when = QDateTime::fromString(o.value(QStringLiteral("when")).toString(), Qt::ISODateWithMs);
    if (!r.when.isValid()) return std::nullopt;
    return r;
}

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
    // Narrowing back gives exactly the float that of() stored, since every float is exact as a
    // double, so the weights compare as written.
    r.billedWeight = float(billedWeight);
    r.scaleWeight = float(scaleWeight);
    r.inspectionRoom = inspectionRoom;
    r.workerCode = workerCode;
    return r;
}

} // namespace rollterm
