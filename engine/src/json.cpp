/*
 * Builds JSON values in memory and writes them out as text. push, set and operator[] turn a value
 * of another type into the container they need, so a tree can be grown from a blank value. dump
 * starts an empty string, and dumpTo recurses through the tree appending to that same string, with
 * jsonQuote handling both strings and member names.
 */
#include "engine/json.h"

#include "engine/text_escape.h"

#include <cmath>
#include <cstdio>

namespace eng {

Json& Json::push(Json value) {
    // Whatever the value held before is dropped when it becomes an array.
    if (type_ != Type::Array) *this = array();
    items_.push_back(std::move(value));
    return *this;
}

Json& Json::set(const std::string& key, Json value) {
    if (type_ != Type::Object) *this = object();
    for (auto& m : members_)
        if (m.first == key) {
            // An existing key keeps its position and only its value changes, so members are
            // written in the order they were first added.
            m.second = std::move(value);
            return *this;
        }
    members_.emplace_back(key, std::move(value));
    return *this;
}

// Returns a pointer to the stored member, not a copy, or null when there is none; unlike
// operator[] it never adds one.
const Json* Json::get(const std::string& key) const {
    for (const auto& m : members_)
        if (m.first == key) return &m.second;
    return nullptr;
}

Json& Json::operator[](const std::string& key) {
    if (type_ != Type::Object) *this = object();
    for (auto& m : members_)
        if (m.first == key) return m.second;
    // Even a mere lookup of an unknown key adds a member, which will then show up in the output.
    members_.emplace_back(key, Json());
    return members_.back().second;
}

std::string jsonQuote(const std::string& s) {
    // Answers stay valid UTF-8 whatever came in: a byte that is no UTF-8 is written as the text \xNN.
    std::string out = "\"";
    for (size_t i = 0; i < s.size();) {
        unsigned char c = static_cast<unsigned char>(s[i]);
        size_t len = utf8SequenceLength(s, i);
        if (len == 0) {
            char buf[8];
            // The backslash is doubled in the output so that a JSON reader gets it back as text:
            // byte 0xff is written as \\xff and read as \xff.
            std::snprintf(buf, sizeof buf, "\\\\x%02x", c);
            out += buf;
            ++i;
            continue;
        }
        if (len > 1) {
            out.append(s, i, len);
            i += len;
            continue;
        }
        ++i;
        switch (c) {
            case '"': out += "\\\""; break;
            case '\\': out += "\\\\"; break;
            case '\n': out += "\\n"; break;
            case '\r': out += "\\r"; break;
            case '\t': out += "\\t"; break;
            default:
                if (c < 0x20 || c == 0x7f) {
                    char buf[8];
                    std::snprintf(buf, sizeof buf, "\\u%04x", c);
                    out += buf;
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

static void dumpNumber(double n, std::string& out) {
    // JSON has no spelling for infinity or NaN.
    if (!std::isfinite(n)) {
        out += "null";
        return;
    }
    // Whole numbers below 1e15 are exact in a double and fit long long, so 3.0 is written as 3.
    // The rest get ten significant digits: one third becomes 0.3333333333, and 1e15 itself 1e+15.
    if (n == std::floor(n) && std::fabs(n) < 1e15) {
        char buf[32];
        std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(n));
        out += buf;
        return;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.10g", n);
    out += buf;
}

void Json::dumpTo(std::string& out) const {
    switch (type_) {
        case Type::Null: out += "null"; break;
        case Type::Bool: out += bool_ ? "true" : "false"; break;
        case Type::Number: dumpNumber(number_, out); break;
        case Type::String: out += jsonQuote(string_); break;
        case Type::Array:
            out += '[';
            for (size_t i = 0; i < items_.size(); ++i) {
                if (i) out += ", ";
                items_[i].dumpTo(out);
            }
            out += ']';
            break;
        case Type::Object:
            out += '{';
            for (size_t i = 0; i < members_.size(); ++i) {
                if (i) out += ", ";
                out += jsonQuote(members_[i].first);
                out += ": ";
                members_[i].second.dumpTo(out);
            }
            out += '}';
            break;
    }
}

std::string Json::dump() const {
    std::string s;
    dumpTo(s);
    return s;
}

}  // namespace eng
