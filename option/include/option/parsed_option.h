#pragma once

#include <option/descriptor.h>

namespace option {

// One option found on the command line. The occurrences of one index are
// linked in a ring in command-line order, so the result slot of an index
// leads to every occurrence. Name and argument point into the caller's
// argument vector.
class Option {
public:
    const OptionDescriptor* desc = nullptr;  // null for an empty slot
    const char* name = nullptr;  // whole argument for a long option, the character for a short one
    const char* arg = nullptr;   // the option's argument, or null
    int nameLength = 0;

    Option() { resetRing(); }

    Option(const OptionDescriptor* descriptor, const char* optionName, const char* argument)
        : desc(descriptor), name(optionName), arg(argument) {
        nameLength = lengthOfName(name);
        resetRing();
    }

    // A copy starts a ring of its own.
    Option(const Option& other) : Option(other.desc, other.name, other.arg) {}

    Option& operator=(const Option& other) {
        desc = other.desc;
        name = other.name;
        arg = other.arg;
        nameLength = lengthOfName(name);
        resetRing();
        return *this;
    }

    bool present() const { return desc != nullptr; }
    explicit operator bool() const { return present(); }

    int index() const { return desc != nullptr ? static_cast<int>(desc->index) : -1; }
    int type() const { return desc != nullptr ? desc->type : 0; }

    // Number of occurrences in the ring; 0 for an empty slot.
    int count() const {
        if (!present()) {
            return 0;
        }
        int n = 1;
        for (const Option* o = first(); !o->last_; o = o->next_) {
            ++n;
        }
        return n;
    }

    bool isFirst() const { return first_; }
    bool isLast() const { return last_; }

    const Option* first() const {
        const Option* o = this;
        while (!o->first_) {
            o = o->prev_;
        }
        return o;
    }
    Option* first() { return const_cast<Option*>(static_cast<const Option*>(this)->first()); }

    const Option* last() const { return first()->prev_; }
    Option* last() { return first()->prev_; }

    // Neighbours in command-line order; null past the ends.
    const Option* prev() const { return first_ ? nullptr : prev_; }
    Option* prev() { return first_ ? nullptr : prev_; }
    const Option* next() const { return last_ ? nullptr : next_; }
    Option* next() { return last_ ? nullptr : next_; }

    // Neighbours going round the ring.
    Option* prevWrap() { return prev_; }
    Option* nextWrap() { return next_; }

    // Appends an option that is alone in its ring to the end of this ring.
    void append(Option* newLast) {
        Option* head = first();
        Option* oldLast = head->prev_;
        oldLast->next_ = newLast;
        oldLast->last_ = false;
        newLast->prev_ = oldLast;
        newLast->first_ = false;
        newLast->next_ = head;
        newLast->last_ = true;
        head->prev_ = newLast;
    }

private:
    static int lengthOfName(const char* text) {
        if (text == nullptr) {
            return 0;
        }
        if (text[0] != '-' || text[1] == '\0') {
            return 1;
        }
        int n = 0;
        while (text[n] != '\0' && text[n] != '=') {
            ++n;
        }
        return n;
    }

    void resetRing() {
        prev_ = this;
        next_ = this;
        first_ = true;
        last_ = true;
    }

    Option* prev_;
    Option* next_;
    bool first_;
    bool last_;
};

}  // namespace option
