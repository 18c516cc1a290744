#pragma once
// Part linking: up to three parts in a chain; a following part mirrors the
// voice, volume, expression, pan and sends of the part it follows.

#include <cstdint>

namespace UTG {

class PART_C;

class PART_LINK_C {
public:
    void Init(PART_C* part);
    bool IsEnabledToLink(const PART_C* target) const;
    void Link(PART_C* target);
    void Unlink();
    void AllDampWithAllLinkedPart();
    bool isLinkableParameter(uint8_t kind, uint8_t number) const;
    void ReflectParameterInLinkedPart(uint8_t kind, uint8_t number, uint8_t value);
    PART_C* GetRootPart() const;
    void RegardAsKeyOnReceivedInAllLinkingAndLinkedPart(bool received);
    PART_C* Parent() const { return parent_; }
    PART_C* Child() const { return child_; }

    // The part parameter a linkable message carries, or 255.
    static uint8_t LinkedParameter(uint8_t kind, uint8_t number);

private:
    PART_C* parent_ = nullptr;
    PART_C* child_ = nullptr;
    PART_C* part_ = nullptr;
};

} // namespace UTG
