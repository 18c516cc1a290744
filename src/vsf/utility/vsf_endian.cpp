#include "vsf/utility/vsf_endian.h"

namespace VSF {

const IWORD_ENDIAN &GetWordEndian(ENDIAN_TYPE endian)
{
    static const BE_WORD_ENDIAN big;
    static const LE_WORD_ENDIAN little;
    if (endian != 0)
        return little;
    return big;
}

}  // namespace VSF
