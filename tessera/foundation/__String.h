#pragma once

#include <cstdarg>
#include <string>

#include "tessera/foundation/Clonable.h"
#include "tessera/foundation/Ref.h"

namespace tessera {

class DataVisitor;

// A string object for places that hold engine objects.
class __String : public Ref, public Clonable {
public:
    static __String* create(const std::string& text);
    // The string is returned even when formatting fails; it is then empty.
    static __String* createWithFormat(const char* format, ...) __attribute__((format(printf, 1, 2)));

    explicit __String(const std::string& text = std::string());
    ~__String() override;

    // False when the formatting buffer cannot be allocated.
    bool initWithFormatAndValist(const char* format, va_list arguments) __attribute__((format(printf, 2, 0)));

    const char* getCString() const { return _string.c_str(); }

    // True only for another string with the same bytes.
    virtual bool isEqual(const Ref* object) const;
    virtual void acceptVisitor(DataVisitor& visitor) const;
    __String* clone() const override;

private:
    std::string _string;
};

}  // namespace tessera
