// The examination reports, the evaluation forms and the fee vouchers, on any object of the input,
// their lists as the providers read them (a bad element costs only itself), and the fees reply.
#include "core/models/evaluation.h"
#include "core/models/exam.h"
#include "core/models/fee.h"
#include "core/models/fee_model.h"
#include "fuzz_json.h"

using namespace Qt::StringLiterals;

namespace {

// A record reads, or names the field that stopped it; one that reads writes itself back as read.
template <FallibleJsonRecord T> void read(const QJsonObject& json)
{
    QString error;
    const std::optional<T> record = T::fromJson(json, &error);
    if (!record) {
        fuzz::checkFailureNamesAField(json, error);
        return;
    }
    const std::optional<T> again = T::fromJson(record->toJson());
    FUZZ_CHECK(again && *again == *record, u"a record that does not read back: "_s + fuzz::compact(json));
}

// The list under `key`: every element is kept or named as skipped, in order.
template <FallibleJsonRecord T> void readList(const QJsonObject& json, const QString& key)
{
    const QJsonValue value = json.value(key);
    if (!value.isArray())
        return;
    QStringList skipped;
    const QList<T> kept = readableRecords<T>(key, value.toArray(), &skipped);
    FUZZ_CHECK(
        kept.size() + skipped.size() == value.toArray().size(), u"elements lost or made up: "_s + fuzz::compact(json));
    for (const QString& problem : std::as_const(skipped))
        FUZZ_CHECK(problem.startsWith(key + u'['), u"a skipped element not named: "_s + problem);
}

// The fees reply: it reads or names its field; a list it read holds every voucher that reads.
void readFees(const QJsonObject& json)
{
    QString error;
    QStringList skipped;
    const std::optional<FeeModel> model = FeeModel::fromJson(json, &error, &skipped);
    if (!model) {
        fuzz::checkFailureNamesAField(json, error);
        return;
    }
    const QJsonValue fees = json.value(u"fees"_s);
    FUZZ_CHECK(model->fees().has_value() == fees.isArray(), u"a list made up or lost: "_s + fuzz::compact(json));
    if (model->fees())
        FUZZ_CHECK(model->fees()->size() + skipped.size() == fees.toArray().size(),
            u"vouchers lost or made up: "_s + fuzz::compact(json));
}

void setUp() { }

void run(const QByteArray& input)
{
    const std::optional<QJsonValue> root = fuzz::parseRoot(input);
    if (!root)
        return;
    fuzz::forEachObject(*root, [](const QJsonObject& json) {
        read<Exam>(json);
        read<Evaluation>(json);
        read<Fee>(json);
        readList<Exam>(json, u"exam"_s);
        readList<Evaluation>(json, u"evaluation"_s);
        readList<Fee>(json, u"fees"_s);
        readFees(json);
    });
}

}

VELMORA_FUZZ_TARGET(exam_records, setUp, run)
