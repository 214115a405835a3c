/*
 * Bridges the app's JSON values and the host channel's message values. An outgoing call is
 * encoded, awaited and sorted into a value, an error or a missing method; an incoming event is
 * passed to the registered handler, and the host gets its reply when that handler's task ends.
 * Both conversions recurse through lists and maps.
 */
#include "app/host_link/voice_channel_host.h"

namespace zivo::assistant {

using engine::EncodableValue;

VoiceChannelHost::VoiceChannelHost(engine::MessengerEnd& appEnd, const char* channel)
    : channel_(appEnd, QString::fromLatin1(channel)) {}

QCoro::Task<HostAnswer> VoiceChannelHost::call(QString method, Json arguments) {
    return callChannel(channel_, std::move(method), std::move(arguments));
}

// The channel is taken by reference across a suspension, so it must outlive the call; the method
// and arguments are held by value in the coroutine.
QCoro::Task<HostAnswer> callChannel(engine::MethodChannel& channel, QString method, Json arguments) {
    const engine::MethodResponse response = co_await channel.invoke(std::move(method), encodableOf(arguments));
    HostAnswer answer;
    if (response.isNotImplemented()) {
        answer.kind = HostAnswer::Kind::NotImplemented;
    } else if (response.isError()) {
        answer.kind = HostAnswer::Kind::Error;
        answer.message = response.errorMessage();
    } else {
        // The kind is still Value from its default, so a null answer remains distinct from a
        // method the host lacks.
        answer.value = jsonOf(response.value());
    }
    co_return answer;
}

namespace {

// Answers the host once its event has been handled: null, or the failure.
QCoro::Task<void> answerWhenHandled(QCoro::Task<void> handling, std::unique_ptr<engine::MethodResult> result) {
    // Kept outside the try so that both catch branches share the one error reply below.
    QString failure;
    try {
        // The reply waits for the handler's whole task, and an exception thrown in it surfaces
        // here.
        co_await handling;
        result->success(EncodableValue());
        co_return;
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("unknown failure");
    }
    result->error(QStringLiteral("error"), failure);
}

}  // namespace

void VoiceChannelHost::setEventHandler(HostEventHandler handler) {
    // An empty function would throw when called, so it is turned into an unregistered handler
    // instead of being wrapped.
    if (!handler) {
        channel_.setMethodCallHandler(nullptr);
        return;
    }
    channel_.setMethodCallHandler(
        [handler = std::move(handler)](const engine::MethodCall& call, std::unique_ptr<engine::MethodResult> result) {
            // The returned task is dropped on purpose: a QCoro coroutine starts at once and runs
            // on without its task object, keeping the moved result alive until the reply.
            answerWhenHandled(handler(call.method, call.arguments), std::move(result));
        });
}

EncodableValue encodableOf(const Json& value) {
    switch (value.type()) {
        case Json::value_t::boolean:
            return EncodableValue(value.get<bool>());
        case Json::value_t::number_integer:
        case Json::value_t::number_unsigned: {
            const auto n = json::truncatedInteger(value).value_or(0);
            // The smallest fitting width is chosen: 2147483647 goes out as 32 bits, 2147483648 as
            // 64. A number that yields no integer has already become 0.
            if (n >= INT32_MIN && n <= INT32_MAX) return EncodableValue(std::int32_t(n));
            return EncodableValue(std::int64_t(n));
        }
        case Json::value_t::number_float:
            return EncodableValue(value.get<double>());
        case Json::value_t::string:
            return EncodableValue(json::toQString(value));
        case Json::value_t::array: {
            engine::EncodableList list;
            for (const Json& item : value) list.push_back(encodableOf(item));
            return EncodableValue(std::move(list));
        }
        case Json::value_t::object: {
            engine::EncodableMap map;
            for (const auto& [key, item] : value.items()) {
                map.append(EncodableValue(QString::fromStdString(key)), encodableOf(item));
            }
            return EncodableValue(std::move(map));
        }
        // Null lands here, as do the JSON kinds with no message form, such as binary.
        default:
            return EncodableValue();
    }
}

namespace {

template <typename T>
Json numbers(const std::vector<T>& values) {
    // Starts as an array, so that an empty list reads as [] and not as null.
    Json out = Json::array();
    for (const T& v : values) out.push_back(v);
    return out;
}

QString keyText(const EncodableValue& key) {
    // A text key is used as it is, without the quotes that dump would add; other keys take their
    // JSON text, so 7 becomes "7" and true becomes "true".
    if (const QString* text = key.asString()) return *text;
    const Json asJson = jsonOf(key);
    return QString::fromStdString(asJson.dump());
}

}  // namespace

// The reverse of encodableOf, though not an exact one: integer widths and typed lists are not
// marked in the JSON, so encoding the result again may choose other kinds.
Json jsonOf(const EncodableValue& value) {
    switch (value.kind()) {
        case EncodableValue::Kind::Null:
            return nullptr;
        case EncodableValue::Kind::Bool:
            return *value.asBool();
        case EncodableValue::Kind::Int32:
            return std::get<std::int32_t>(value.storage());
        case EncodableValue::Kind::Int64:
            return std::get<std::int64_t>(value.storage());
        case EncodableValue::Kind::Float64:
            return std::get<double>(value.storage());
        case EncodableValue::Kind::String:
            return json::fromQString(*value.asString());
        case EncodableValue::Kind::ByteList:
            return numbers(*value.asByteList());
        case EncodableValue::Kind::Int32List:
            return numbers(*value.asInt32List());
        case EncodableValue::Kind::Int64List:
            return numbers(*value.asInt64List());
        case EncodableValue::Kind::Float32List:
            return numbers(*value.asFloat32List());
        case EncodableValue::Kind::Float64List:
            return numbers(*value.asFloat64List());
        case EncodableValue::Kind::List: {
            Json out = Json::array();
            for (const EncodableValue& item : *value.asList()) out.push_back(jsonOf(item));
            return out;
        }
        case EncodableValue::Kind::Map: {
            Json out = Json::object();
            const auto& map = *value.asMap();
            for (std::size_t i = 0; i < map.size(); ++i) {
                // Assignment by key means that the later entry wins when two keys have the same
                // text, such as the number 7 and the text "7".
                out[keyText(map.keyAt(i)).toStdString()] = jsonOf(map.valueAt(i));
            }
            return out;
        }
    }
    return nullptr;
}

}  // namespace zivo::assistant
