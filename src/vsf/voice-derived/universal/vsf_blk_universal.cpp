// The universal voice type's blocks: the voice-file side shared by its seven
// blocks, and every class template specialization behind them, compiled once.

#include "vsf_blk_universal.h"

#include <string>

namespace VSF {

template <class BASE, class R>
DOM_DOCUMENT UNIVERSAL_BLOCK<BASE, R>::MakeUVF()
{
    DOM_DOCUMENT document = this->Document();
    document.Clear();
    DOM_ELEMENT root = document.CreateElement(R::ELEMENT);
    root.SetAttribute("xsi:type", std::string(R::TYPE));
    document.AppendChild(root);
    R::Fields().Write(*this, root, this->GetData());
    return document;
}

template <class BASE, class R>
bool UNIVERSAL_BLOCK<BASE, R>::SetPrm(const UVF_VERSION &version, XML_STREAM_READER *reader)
{
    const std::string name = reader->Name();
    if (name == R::ELEMENT)
        return true;
    bool result = true;
    if (R::Fields().Read(*this, reader, this->GetData(), name, result, version))
        return result;
    return this->SkipElement(reader);
}

VSF_UNIVERSAL_BLOCKS_INSTANCES()

}  // namespace VSF
