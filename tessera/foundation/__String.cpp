/*
 * Wraps a std::string in a reference-counted engine object: create hands back an autoreleased
 * instance, createWithFormat makes an empty one and fills it printf-style, and clone and isEqual
 * copy and compare by content.
 */
#include "tessera/foundation/__String.h"

#include "tessera/foundation/DataVisitor.h"
#include "tessera/foundation/StringUtils.h"

namespace tessera {

__String* __String::create(const std::string& text) {
    auto* string = new __String(text);
    string->autorelease();
    return string;
}

__String* __String::createWithFormat(const char* format, ...) {
    auto* string = create(std::string());
    va_list arguments;
    va_start(arguments, format);
    // The result is dropped, so the caller gets the autoreleased string back whether or not
    // formatting succeeded.
    string->initWithFormatAndValist(format, arguments);
    va_end(arguments);
    return string;
}

__String::__String(const std::string& text) : _string(text) {}

__String::~__String() = default;

bool __String::initWithFormatAndValist(const char* format, va_list arguments) {
    return StringUtils::formatWithValist(&_string, format, arguments);
}

bool __String::isEqual(const Ref* object) const {
    auto* other = dynamic_cast<const __String*>(object);
    return other != nullptr && other->_string == _string;
}

void __String::acceptVisitor(DataVisitor& visitor) const {
    visitor.visit(this);
}

__String* __String::clone() const {
    return create(_string);
}

}  // namespace tessera
