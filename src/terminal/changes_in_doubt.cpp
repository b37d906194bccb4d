/*
 * Turns a change in doubt into its ledger entry and back, and answers per kind which rows to read
 * back and what to tell the operator. Each structure's text members are listed once against their
 * names in the file, and that same list both writes and reads an entry. Reading drops an entry
 * whose kind, time or any listed field is missing or not a string, or whose roll number or order
 * number is empty.
 */
#include "terminal/changes_in_doubt.h"

#include <QJsonObject>

namespace rollterm {
namespace {

// The text fields of a structure with their names in the ledger file.
template <class T>
struct Field {
    const char* name;
    QString T::*member;
};

// A member added here is required on reading, so an entry stored without it would be dropped.
constexpr Field<ListedRoll> kListedFields[] = {
    {"roll", &ListedRoll::rollNumber},     {"date", &ListedRoll::jobDate},
    {"machine", &ListedRoll::machineCode}, {"shift", &ListedRoll::shiftCode},
    {"order", &ListedRoll::orderSerial},   {"lot", &ListedRoll::lotNumber},
    {"counter", &ListedRoll::rollCount},   {"room", &ListedRoll::inspectionRoom},
    {"worker", &ListedRoll::workerCode},   {"weight", &ListedRoll::weight},
};

constexpr Field<RollCorrection> kCorrectionFields[] = {
    {"room", &RollCorrection::inspectionRoom}, {"lot", &RollCorrection::lotNumber},
    {"counter", &RollCorrection::rollCount},   {"worker", &RollCorrection::workerCode},
    {"roll", &RollCorrection::rollNumber},     {"date", &RollCorrection::jobDate},
    {"machine", &RollCorrection::machineCode}, {"shift", &RollCorrection::shiftCode},
    {"order", &RollCorrection::orderSerial},   {"po", &RollCorrection::poNo},
    {"com", &RollCorrection::comCode},         {"ws_serl", &RollCorrection::wsSerl},
    {"name_no", &RollCorrection::nameNo},      {"smp_no", &RollCorrection::smpNo},
    {"body", &RollCorrection::bodyGubun},
};

constexpr Field<OrderKey> kOrderFields[] = {
    {"machine", &OrderKey::machineCode}, {"po", &OrderKey::poNo},       {"com", &OrderKey::comCode},
    {"ws_serl", &OrderKey::wsSerl},      {"name_no", &OrderKey::nameNo}, {"smp_no", &OrderKey::smpNo},
    {"body", &OrderKey::bodyGubun},
};

// Stores each listed member as a JSON string under its name in the file.
template <class T, size_t N>
QJsonObject toObject(const T& value, const Field<T> (&fields)[N]) {
    QJsonObject o;
    for (const Field<T>& f : fields)
        o.insert(QLatin1String(f.name), value.*f.member);
    return o;
}

// Fails on a non-object, or on any listed field that is missing or not a string; keys that are not
// listed are ignored. The target may be partly filled when it fails.
template <class T, size_t N>
bool fromObject(const QJsonValue& v, T& value, const Field<T> (&fields)[N]) {
    if (!v.isObject()) return false;
    const QJsonObject o = v.toObject();
    for (const Field<T>& f : fields) {
        const QJsonValue field = o.value(QLatin1String(f.name));
        if (!field.isString()) return false;
        value.*f.member = field.toString();
    }
    return true;
}

struct KindName {
    ChangeKind kind;
    const char* name;   // in the ledger file
    const char* action; // in the log
};
// fromJson matches these file names; a kind name not among them makes the entry unreadable.
constexpr KindName kKinds[] = {
    {ChangeKind::Correction, "correction", "roll correction"},
    {ChangeKind::Deletion, "deletion", "roll deletion"},
    {ChangeKind::Closing, "closing", "order closing"},
};

const KindName& kindName(ChangeKind k) {
    for (const KindName& n : kKinds)
        if (n.kind == k) return n;
    return kKinds[0];
}

} // namespace

// Each factory leaves the members its kind does not use default-constructed, and toJson writes
// none of them.
ChangeInDoubt ChangeInDoubt::ofCorrection(const RollCorrection& c, const ListedRoll& listed, const QDateTime& when) {
    return {ChangeKind::Correction, listed, c, {}, when};
}

ChangeInDoubt ChangeInDoubt::ofDeletion(const ListedRoll& listed, const QDateTime& when) {
    return {ChangeKind::Deletion, listed, {}, {}, when};
}

ChangeInDoubt ChangeInDoubt::ofClosing(const OrderKey& k, const QDateTime& when) {
    return {ChangeKind::Closing, {}, {}, k, when};
}

QString ChangeInDoubt::action() const {
    return QLatin1String(kindName(kind).action);
}

// A closing leaves the switch and reaches the final return; outcomeBoxes below works the same way.
std::vector<CheckedRow> ChangeInDoubt::rows() const {
    switch (kind) {
    case ChangeKind::Correction:
        return correctionCheck(correction, listed);
    case ChangeKind::Deletion:
        return deletionCheck(listed);
    case ChangeKind::Closing:
        break;
    }
    return closingCheck(order);
}

OutcomeBoxes ChangeInDoubt::outcomeBoxes() const {
    switch (kind) {
    case ChangeKind::Correction:
        return correctionOutcomeBoxes(listed.rollNumber);
    case ChangeKind::Deletion:
        return deletionOutcomeBoxes(listed.rollNumber);
    case ChangeKind::Closing:
        break;
    }
    return closingOutcomeBoxes();
}

QJsonObject ChangeInDoubt::toJson() const {
    QJsonObject o;
    // The time is written in ISO form with milliseconds, the same form fromJson parses.
    o.insert(QStringLiteral("kind"), QLatin1String(kindName(kind).name));
    o.insert(QStringLiteral("when"), when.toString(Qt::ISODateWithMs));
    if (kind == ChangeKind::Closing) {
        o.insert(QStringLiteral("work_order"), toObject(order, kOrderFields));
    } else {
        o.insert(QStringLiteral("listed"), toObject(listed, kListedFields));
        if (kind == ChangeKind::Correction)
            o.insert(QStringLiteral("written"), toObject(correction, kCorrectionFields));
    }
    return o;
}

std::optional<ChangeInDoubt> ChangeInDoubt::fromJson(const QJsonObject& o) {
    ChangeInDoubt d;
    const QString kind = o.value(QStringLiteral("kind")).toString();
    const KindName* named = nullptr;
    for (const KindName& n : kKinds)
        if (kind == QLatin1String(n.name)) named = &n;
    if (!named) return std::nullopt;
    d.kind = named->kind;
    // A missing or malformed time parses to an invalid date, and the entry is rejected.
    d.when = QDateTime::fromString(o.value(QStringLiteral("when")).toString(), Qt::ISODateWithMs);
    if (!d.when.isValid()) return std::nullopt;
    bool whole = true;
    if (d.kind == ChangeKind::Closing) {
        // An empty order number or roll number rejects the entry even when every field is a
        // string.
        whole = fromObject(o.value(QStringLiteral("work_order")), d.order, kOrderFields) && !d.order.poNo.isEmpty();
    } else {
        whole = fromObject(o.value(QStringLiteral("listed")), d.listed, kListedFields) &&
                !d.listed.rollNumber.isEmpty();
        if (d.kind == ChangeKind::Correction)
            whole = whole && fromObject(o.value(QStringLiteral("written")), d.correction, kCorrectionFields);
    }
    if (!whole) return std::nullopt;
    return d;
}

QString ChangeInDoubt::key() const {
    // For a closing, the seven key fields are joined by '/', so M/P/C/W/N/S/B gives
    // "closing:M/P/C/W/N/S/B". Otherwise the roll number is used, as in "deletion:R". The kind
    // prefix keeps a correction and a deletion of the same roll as separate entries.
    const QString what =
        kind == ChangeKind::Closing
            ? QStringList{order.machineCode, order.poNo, order.comCode, order.wsSerl, order.nameNo, order.smpNo,
                          order.bodyGubun}
                  .join(u'/')
            : listed.rollNumber;
    return QLatin1String(kindName(kind).name) + u':' + what;
}

QString ChangeInDoubt::describe() const {
    // A closing names the order by its order number, ws_serl and name_no only, while key() also
    // uses the other four fields.
    if (kind == ChangeKind::Closing)
        return action() + QStringLiteral(" of work order ") + order.poNo + u'/' + order.wsSerl + u'/' +
               order.nameNo + QStringLiteral(" machine ") + order.machineCode;
    return action() + QStringLiteral(" of roll ") + listed.rollNumber + QStringLiteral(" machine ") +
           listed.machineCode;
}

} // namespace rollterm
