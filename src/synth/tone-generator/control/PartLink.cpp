#include "PartLink.h"

#include "Part.h"

namespace UTG {

namespace {

struct Linkable {
    uint8_t kind, number, parameter;
};
// Messages a following part takes from the part it follows.
const Linkable tbl_linkableParameters[19] = {
    {1, 0, 11},   {4, 1, 11},   {1, 32, 12},  {4, 2, 12},  {0, 192, 13}, {4, 3, 13},   {4, 11, 21},
    {1, 7, 150},  {1, 11, 152}, {5, 17, 139}, {4, 14, 24}, {1, 10, 151}, {4, 17, 27},  {4, 19, 29},
    {1, 91, 172}, {4, 18, 28},  {1, 93, 173}, {4, 20, 30}, {1, 94, 174},
};
// Parameters a part takes over when it is linked, in this order.
const uint8_t tbl_updatingPartMembers[11] = {11, 12, 13, 21, 152, 139, 24, 27, 29, 28, 30};

void DampFrom(PART_C* p)
{
    for (int depth = 0; p && depth < 3; ++depth, p = p->Link().Child())
        p->Composite().AllDmp();
}

} // namespace

uint8_t PART_LINK_C::LinkedParameter(uint8_t kind, uint8_t number)
{
    for (const Linkable& l : tbl_linkableParameters)
        if (l.kind == kind && l.number == number)
            return l.parameter;
    return 255;
}

void PART_LINK_C::Init(PART_C* part)
{
    part_ = part;
    parent_ = child_ = nullptr;
}

bool PART_LINK_C::IsEnabledToLink(const PART_C* target) const
{
    if (!target || target == part_ || target->Link().Parent() == part_ || target->Link().Child())
        return false;
    if (child_)
        return !target->Link().Parent() && !child_->Link().Child();
    const PART_C* tp = target->Link().Parent();
    return !(tp && tp->Link().Parent());
}

void PART_LINK_C::Link(PART_C* target)
{
    if (!IsEnabledToLink(target))
        return;
    if (parent_ && parent_->Link().Child() == part_) {
        parent_->Link().child_ = nullptr;
        DampFrom(part_);
        parent_ = nullptr;
    }
    target->Link().child_ = part_;
    DampFrom(part_);
    parent_ = target;
    for (PART_C* p = part_; p; p = p->Link().Child()) {
        PART_C* from = p->Link().Parent();
        for (uint8_t index : tbl_updatingPartMembers)
            p->RcvMessage(kPrmDirect2, index, from->GetMessage(kPrmDirect2, index), 0, 0);
        if (p->Link().Child() == part_)
            break;
    }
}

void PART_LINK_C::Unlink()
{
    if (!parent_ || parent_->Link().Child() != part_)
        return;
    parent_->Link().child_ = nullptr;
    DampFrom(part_);
    parent_ = nullptr;
}

void PART_LINK_C::AllDampWithAllLinkedPart()
{
    DampFrom(part_);
}

bool PART_LINK_C::isLinkableParameter(uint8_t kind, uint8_t number) const
{
    return parent_ && LinkedParameter(kind, number) != 255;
}

void PART_LINK_C::ReflectParameterInLinkedPart(uint8_t kind, uint8_t number, uint8_t value)
{
    if (kind == kPrmDirect2 || !child_)
        return;
    const uint8_t parameter = LinkedParameter(kind, number);
    if (parameter == 255)
        return;
    PART_C* p = child_;
    for (int depth = 0; p && depth < 2; ++depth, p = p->Link().Child())
        p->RcvMessage(kPrmDirect2, parameter, value, 0, 0);
}

PART_C* PART_LINK_C::GetRootPart() const
{
    if (!parent_)
        return nullptr;
    PART_C* root = parent_;
    for (int depth = 0; root->Link().Parent() && depth < 3; ++depth)
        root = root->Link().Parent();
    return root;
}

void PART_LINK_C::RegardAsKeyOnReceivedInAllLinkingAndLinkedPart(bool received)
{
    if (!parent_ && !child_)
        return;
    PART_C* p = parent_ ? GetRootPart() : child_;
    for (int depth = 0; p && depth < 3; ++depth, p = p->Link().Child())
        if (p != part_)
            p->Composite().SetBehindVoiceSwitch(received);
}

} // namespace UTG
