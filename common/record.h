#pragma once
// Plain records <-> JSON objects.
//
// A record is a struct of plain fields whose names are its JSON keys. It lists its fields once, right after
// the struct, at namespace scope and in the struct's namespace:
//
//     struct BaseDTO { std::string salt; };
//     ZK_RECORD(BaseDTO, salt)
//     struct TokenDTO : BaseDTO { std::string jwt; };
//     ZK_RECORD_DERIVED(TokenDTO, BaseDTO, jwt)   // the base's fields are written first
//
// Field types: bool, integer types, enums (as their integer), float, double, std::string, std::vector<X> of
// any of these, and nested records.
//
// Writing emits every field in declaration order (inherited first): empty text, 0, false, [], nested
// defaults. Text that is not valid UTF-8 is written with U+FFFD in place of the bad bytes.
//
// Reading matches keys by name, ignores unknown keys, and leaves fields whose key is missing (or null) at
// the record's default. It fails, with a message naming the field in `*error`, for text that is not JSON, a
// value that is not an object, or a field of the wrong type; an integer field given a number with a
// fraction or out of the field's range is of the wrong type. On failure `out` is left unchanged. Nothing
// here throws or crashes, whatever the input.

#include <charconv>
#include <cmath>
#include <concepts>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace zk {

namespace record_detail {

// Where a read is in the document, so a failure can name the field ("config.carConfigs[2].price").
struct ReadContext {
    std::vector<std::string> path;
    std::string error;

    void Fail(std::string_view what) {
        std::string where;
        for (const auto& segment : path) {
            if (!where.empty() && segment.front() != '[') where += '.';
            where += segment;
        }
        error = where.empty() ? std::string(what) : "field '" + where + "': " + std::string(what);
    }
};

// Never chosen: makes the unqualified calls below name a function, so that argument-dependent lookup finds
// the overloads ZK_RECORD defines beside each record.
void ZkRecordWrite() = delete;
void ZkRecordRead() = delete;

template <typename T>
concept Record = requires(nlohmann::ordered_json& json, const T& constRecord, T& record, ReadContext& context) {
    ZkRecordWrite(json, constRecord);
    { ZkRecordRead(json, record, context) } -> std::same_as<bool>;
};

template <typename T>
struct IsVector : std::false_type {};
template <typename T, typename A>
struct IsVector<std::vector<T, A>> : std::true_type {};

inline const char* TypeName(const nlohmann::ordered_json& value) {
    if (value.is_number_float()) return "a number with a fraction";
    return value.type_name();
}

// A float is written through its shortest round-trip text, so 0.1f appears as 0.1, not 0.10000000149011612.
inline double FloatForJson(float value) {
    if (!std::isfinite(value)) return 0.0;
    char buffer[32];
    auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    *result.ptr = '\0';
    return std::strtod(buffer, nullptr);
}

template <typename V>
nlohmann::ordered_json WriteValue(const V& value) {
    if constexpr (std::is_same_v<V, bool>) {
        return value;
    } else if constexpr (std::is_enum_v<V>) {
        return static_cast<std::underlying_type_t<V>>(value);
    } else if constexpr (std::is_integral_v<V>) {
        return value;
    } else if constexpr (std::is_same_v<V, float>) {
        return FloatForJson(value);
    } else if constexpr (std::is_same_v<V, double>) {
        return std::isfinite(value) ? value : 0.0;
    } else if constexpr (std::is_same_v<V, std::string>) {
        return value;
    } else if constexpr (IsVector<V>::value) {
        auto array = nlohmann::ordered_json::array();
        for (const auto& element : value) array.push_back(WriteValue(element));
        return array;
    } else {
        static_assert(Record<V>,
                      "a record field must be bool, a number, an enum, std::string, std::vector or a "
                      "record listed with ZK_RECORD");
        auto object = nlohmann::ordered_json::object();
        ZkRecordWrite(object, value);
        return object;
    }
}

template <std::integral I>
bool ReadInteger(const nlohmann::ordered_json& value, I& out, ReadContext& context) {
    using Limits = std::numeric_limits<I>;
    if (value.is_number_unsigned()) {
        auto number = value.get<std::uint64_t>();
        if (number > static_cast<std::uint64_t>(Limits::max())) {
            context.Fail("integer out of range");
            return false;
        }
        out = static_cast<I>(number);
        return true;
    }
    if (value.is_number_integer()) {
        auto number = value.get<std::int64_t>();
        if (number < static_cast<std::int64_t>(Limits::min()) ||
            (number > 0 && static_cast<std::uint64_t>(number) > static_cast<std::uint64_t>(Limits::max()))) {
            context.Fail("integer out of range");
            return false;
        }
        out = static_cast<I>(number);
        return true;
    }
    if (value.is_number_float()) {
        // 3.0 is an integer written by a tool that knows only doubles; 3.5 is not.
        double number = value.get<double>();
        if (!std::isfinite(number) || std::trunc(number) != number) {
            context.Fail("expected an integer, got a number with a fraction");
            return false;
        }
        if (number < static_cast<double>(Limits::min()) || number > static_cast<double>(Limits::max())) {
            context.Fail("integer out of range");
            return false;
        }
        out = static_cast<I>(number);
        return true;
    }
    context.Fail(std::string("expected an integer, got ") + TypeName(value));
    return false;
}

template <typename V>
bool ReadValue(const nlohmann::ordered_json& value, V& out, ReadContext& context) {
    if constexpr (std::is_same_v<V, bool>) {
        if (!value.is_boolean()) {
            context.Fail(std::string("expected true or false, got ") + TypeName(value));
            return false;
        }
        out = value.get<bool>();
        return true;
    } else if constexpr (std::is_enum_v<V>) {
        std::underlying_type_t<V> number{};
        if (!ReadInteger(value, number, context)) return false;
        out = static_cast<V>(number);
        return true;
    } else if constexpr (std::is_integral_v<V>) {
        return ReadInteger(value, out, context);
    } else if constexpr (std::is_floating_point_v<V>) {
        if (!value.is_number()) {
            context.Fail(std::string("expected a number, got ") + TypeName(value));
            return false;
        }
        double number = value.get<double>();
        if (std::is_same_v<V, float> && std::abs(number) > static_cast<double>(std::numeric_limits<float>::max())) {
            context.Fail("number out of range");
            return false;
        }
        out = static_cast<V>(number);
        return true;
    } else if constexpr (std::is_same_v<V, std::string>) {
        if (!value.is_string()) {
            context.Fail(std::string("expected a string, got ") + TypeName(value));
            return false;
        }
        out = value.get_ref<const std::string&>();
        return true;
    } else if constexpr (IsVector<V>::value) {
        if (!value.is_array()) {
            context.Fail(std::string("expected an array, got ") + TypeName(value));
            return false;
        }
        V result;
        result.reserve(value.size());
        for (std::size_t i = 0; i < value.size(); ++i) {
            typename V::value_type element{};
            context.path.push_back("[" + std::to_string(i) + "]");
            bool ok = value[i].is_null() || ReadValue(value[i], element, context);
            context.path.pop_back();
            if (!ok) return false;
            result.push_back(std::move(element));
        }
        out = std::move(result);
        return true;
    } else {
        static_assert(Record<V>,
                      "a record field must be bool, a number, an enum, std::string, std::vector or a "
                      "record listed with ZK_RECORD");
        if (!value.is_object()) {
            context.Fail(std::string("expected an object, got ") + TypeName(value));
            return false;
        }
        V record{};
        if (!ZkRecordRead(value, record, context)) return false;
        out = std::move(record);
        return true;
    }
}

template <typename V>
void WriteField(nlohmann::ordered_json& object, const char* name, const V& value) {
    object[name] = WriteValue(value);
}

template <typename V>
bool ReadField(const nlohmann::ordered_json& object, const char* name, V& out, ReadContext& context) {
    auto found = object.find(name);
    if (found == object.end() || found->is_null()) return true;
    context.path.emplace_back(name);
    bool ok = ReadValue(*found, out, context);
    context.path.pop_back();
    return ok;
}

template <typename T>
void WriteBase(nlohmann::ordered_json& object, const T& base) {
    ZkRecordWrite(object, base);
}

template <typename T>
bool ReadBase(const nlohmann::ordered_json& object, T& base, ReadContext& context) {
    return ZkRecordRead(object, base, context);
}

}  // namespace record_detail

// Any record listed with ZK_RECORD or ZK_RECORD_DERIVED.
template <typename T>
concept JsonRecord = record_detail::Record<T>;

template <JsonRecord T>
nlohmann::ordered_json ToJsonValue(const T& record) {
    return record_detail::WriteValue(record);
}

// Compact JSON text (no blanks), keys in declaration order.
template <JsonRecord T>
std::string ToJson(const T& record) {
    return ToJsonValue(record).dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

template <JsonRecord T>
bool FromJsonValue(const nlohmann::ordered_json& value, T& out, std::string* error = nullptr) {
    record_detail::ReadContext context;
    T record{};
    bool ok = false;
    try {
        ok = record_detail::ReadValue(value, record, context);
    } catch (const std::exception& exception) {  // allocation failure on a huge document
        context.error = exception.what();
    }
    if (!ok) {
        if (error) *error = context.error.empty() ? "unreadable record" : context.error;
        return false;
    }
    out = std::move(record);
    return true;
}

template <JsonRecord T>
bool FromJson(std::string_view text, T& out, std::string* error = nullptr) {
    nlohmann::ordered_json value;
    try {
        value = nlohmann::ordered_json::parse(text.begin(), text.end());
    } catch (const std::exception& exception) {
        if (error) *error = std::string("not JSON: ") + exception.what();
        return false;
    }
    return FromJsonValue(value, out, error);
}

}  // namespace zk

// --- the listing macros -------------------------------------------------------------------------------------

#define ZK_RECORD_PARENS ()
#define ZK_RECORD_EXPAND(...) ZK_RECORD_EXPAND3(ZK_RECORD_EXPAND3(ZK_RECORD_EXPAND3(ZK_RECORD_EXPAND3(__VA_ARGS__))))
#define ZK_RECORD_EXPAND3(...) ZK_RECORD_EXPAND2(ZK_RECORD_EXPAND2(ZK_RECORD_EXPAND2(ZK_RECORD_EXPAND2(__VA_ARGS__))))
#define ZK_RECORD_EXPAND2(...) ZK_RECORD_EXPAND1(ZK_RECORD_EXPAND1(ZK_RECORD_EXPAND1(ZK_RECORD_EXPAND1(__VA_ARGS__))))
#define ZK_RECORD_EXPAND1(...) __VA_ARGS__
// Applies `macro` to every argument (up to 256 fields per record).
#define ZK_RECORD_FOR_EACH(macro, ...) __VA_OPT__(ZK_RECORD_EXPAND(ZK_RECORD_FOR_EACH_STEP(macro, __VA_ARGS__)))
#define ZK_RECORD_FOR_EACH_STEP(macro, first, ...) \
    macro(first) __VA_OPT__(ZK_RECORD_FOR_EACH_AGAIN ZK_RECORD_PARENS(macro, __VA_ARGS__))
#define ZK_RECORD_FOR_EACH_AGAIN() ZK_RECORD_FOR_EACH_STEP

#define ZK_RECORD_WRITE_FIELD(field) ::zk::record_detail::WriteField(zkObject, #field, zkRecord.field);
#define ZK_RECORD_READ_FIELD(field) &&::zk::record_detail::ReadField(zkObject, #field, zkRecord.field, zkContext)

#define ZK_RECORD(Type, ...)                                                                                  \
    [[maybe_unused]] inline void ZkRecordWrite([[maybe_unused]] ::nlohmann::ordered_json& zkObject,           \
                                               [[maybe_unused]] const Type& zkRecord) {                       \
        ZK_RECORD_FOR_EACH(ZK_RECORD_WRITE_FIELD, __VA_ARGS__)                                                \
    }                                                                                                         \
    [[maybe_unused]] inline bool ZkRecordRead([[maybe_unused]] const ::nlohmann::ordered_json& zkObject,      \
                                              [[maybe_unused]] Type& zkRecord,                                \
                                              [[maybe_unused]] ::zk::record_detail::ReadContext& zkContext) { \
        return true ZK_RECORD_FOR_EACH(ZK_RECORD_READ_FIELD, __VA_ARGS__);                                    \
    }

#define ZK_RECORD_DERIVED(Type, Base, ...)                                                                 \
    [[maybe_unused]] inline void ZkRecordWrite(::nlohmann::ordered_json& zkObject, const Type& zkRecord) { \
        ::zk::record_detail::WriteBase(zkObject, static_cast<const Base&>(zkRecord));                      \
        ZK_RECORD_FOR_EACH(ZK_RECORD_WRITE_FIELD, __VA_ARGS__)                                             \
    }                                                                                                      \
    [[maybe_unused]] inline bool ZkRecordRead(const ::nlohmann::ordered_json& zkObject, Type& zkRecord,    \
                                              ::zk::record_detail::ReadContext& zkContext) {               \
        return ::zk::record_detail::ReadBase(zkObject, static_cast<Base&>(zkRecord), zkContext)            \
            ZK_RECORD_FOR_EACH(ZK_RECORD_READ_FIELD, __VA_ARGS__);                                         \
    }
