// A small JSON value for reports (the simulator's answers, state dumps). Objects keep the order in
// which their keys were set.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace eng {

// Holds one JSON value as a type tag plus a separate field for each kind of content, so a report
// is built as a tree of values and then turned to text by dump or dumpTo. The constructors and the
// array and object factories set the tag, which says which field counts; the others keep their
// defaults.
class Json {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };

    Json() = default;
    Json(std::nullptr_t) {}
    Json(bool b) : type_(Type::Bool), bool_(b) {}
    Json(int n) : type_(Type::Number), number_(n) {}
    Json(long n) : type_(Type::Number), number_(static_cast<double>(n)) {}
    // A double holds whole numbers exactly only up to 2^53, so 9007199254740993 may come back as
    // 9007199254740992.
    Json(long long n) : type_(Type::Number), number_(static_cast<double>(n)) {}
    Json(unsigned n) : type_(Type::Number), number_(n) {}
    Json(double n) : type_(Type::Number), number_(n) {}
    // Without this overload a string literal would convert to bool and be stored as true.
    Json(const char* s) : type_(Type::String), string_(s) {}
    Json(std::string s) : type_(Type::String), string_(std::move(s)) {}

    static Json array() { Json j; j.type_ = Type::Array; return j; }
    static Json object() { Json j; j.type_ = Type::Object; return j; }

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }

    // Arrays.
    Json& push(Json value);
    // Scalars and null give 0, since their items_ stays empty.
    size_t size() const { return type_ == Type::Object ? members_.size() : items_.size(); }
    // The index is not checked: it must be below size(), and the value must be an array.
    const Json& operator[](size_t i) const { return items_[i]; }

    // Objects: sets (or replaces) a key and returns the object for chaining.
    Json& set(const std::string& key, Json value);
    const Json* get(const std::string& key) const;
    Json& operator[](const std::string& key);

    // These getters do not check the tag or convert: asNumber() on a string value gives 0.
    bool asBool() const { return bool_; }
    double asNumber() const { return number_; }
    const std::string& asString() const { return string_; }

    std::string dump() const;
    void dumpTo(std::string& out) const;

private:
    Type type_ = Type::Null;
    bool bool_ = false;
    double number_ = 0;
    std::string string_;
    std::vector<Json> items_;
    std::vector<std::pair<std::string, Json>> members_;
};

std::string jsonQuote(const std::string& s);

}  // namespace eng
