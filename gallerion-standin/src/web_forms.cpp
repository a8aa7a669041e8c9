#include "web_forms.h"

#include <json/writer.h>

#include <openssl/rand.h>

#include <stdexcept>

namespace gallerion_standin {

namespace {

int hexDigit(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

std::string trimmed(const std::string& text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string::npos) {
        return {};
    }
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

}  // namespace

std::string percentDecode(const std::string& text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '+' && plusIsSpace) {
            out += ' ';
        } else if (c == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 &&
                   hexDigit(text[i + 2]) >= 0) {
            out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::map<std::string, std::string> decodeForm(const std::string& text) {
    std::map<std::string, std::string> fields;
    std::string::size_type start = 0;
    while (start <= text.size()) {
        auto end = text.find('&', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        const std::string pair = text.substr(start, end - start);
        if (!pair.empty()) {
            const auto eq = pair.find('=');
            const std::string name = percentDecode(pair.substr(0, eq), true);
            const std::string value =
                eq == std::string::npos ? std::string() : percentDecode(pair.substr(eq + 1), true);
            fields.emplace(name, value);
        }
        start = end + 1;
    }
    return fields;
}

std::vector<std::pair<std::string, std::string>> cookiePairs(const std::string& header) {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string::size_type start = 0;
    while (start <= header.size()) {
        auto end = header.find(';', start);
        if (end == std::string::npos) {
            end = header.size();
        }
        const std::string part = header.substr(start, end - start);
        const auto eq = part.find('=');
        if (eq != std::string::npos) {
            const std::string name = trimmed(part.substr(0, eq));
            if (!name.empty()) {
                pairs.emplace_back(name, trimmed(part.substr(eq + 1)));
            }
        }
        start = end + 1;
    }
    return pairs;
}

std::string randomHex(std::size_t bytes) {
    std::string raw(bytes, '\0');
    if (RAND_bytes(reinterpret_cast<unsigned char*>(raw.data()), static_cast<int>(bytes)) != 1) {
        throw std::runtime_error("no random bytes");
    }
    static const char digits[] = "0123456789abcdef";
    std::string hex;
    hex.reserve(bytes * 2);
    for (const char c : raw) {
        const auto b = static_cast<unsigned char>(c);
        hex += digits[b >> 4];
        hex += digits[b & 15];
    }
    return hex;
}

bool sameSecret(const std::string& a, const std::string& b) {
    unsigned char differ = a.size() == b.size() ? 0 : 1;
    for (std::size_t i = 0; i < a.size(); ++i) {
        differ |= static_cast<unsigned char>(a[i] ^ (i < b.size() ? b[i] : 0));
    }
    return differ == 0;
}

Json::Value withMarkersReplaced(const Json::Value& value,
                                const std::vector<std::pair<std::string, std::string>>& markers) {
    if (value.isString()) {
        std::string text = value.asString();
        for (const auto& [marker, replacement] : markers) {
            for (auto at = text.find(marker); at != std::string::npos;
                 at = text.find(marker, at + replacement.size())) {
                text.replace(at, marker.size(), replacement);
            }
        }
        return text;
    }
    if (value.isArray()) {
        Json::Value out(Json::arrayValue);
        for (const Json::Value& element : value) {
            out.append(withMarkersReplaced(element, markers));
        }
        return out;
    }
    if (value.isObject()) {
        Json::Value out(Json::objectValue);
        for (const std::string& name : value.getMemberNames()) {
            out[name] = withMarkersReplaced(value[name], markers);
        }
        return out;
    }
    return value;
}

std::string jsonText(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

}  // namespace gallerion_standin
