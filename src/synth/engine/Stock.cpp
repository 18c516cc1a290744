#include "Stock.h"

#include "synth/engine/dsp-util/KlibBuf.h"

namespace ksyn {
namespace sutg {

CStock::CStock()
{
    for (int b = 0; b < kBuffers; ++b)
        table_[b] = memory_ + kPage * b;
}

void CStock::ClearBuffer()
{
    klib_buf_SetRep(0.0f, memory_, kPage * kBuffers);
}

void CStock::GetConnection(int kind, int a, int b, int c, int* ids, int* pairs)
{
    enum { Dry, Rev, Cho, Var, Ins, IndM, IndS, Sub1, Sub2, Null };
    int route[4] = {Null, Null, Null, Null};
    switch (kind) {
    case 0: route[0] = Dry; route[1] = Rev; route[2] = Cho; route[3] = Var; break;
    case 1: route[0] = Dry; route[1] = Rev; route[2] = Cho; break;
    case 2: route[3] = Var; break;
    case 3: route[0] = Ins; break;
    case 4: route[0] = IndM; route[1] = Sub1; route[2] = Sub2; break;
    case 5: route[0] = IndS; route[1] = Sub1; route[2] = Sub2; break;
    case 6: route[0] = Dry; route[1] = Rev; route[2] = Var; route[3] = Sub1; break;
    default: break;
    }
    for (int d = 0; d < 4; ++d) {
        int* pair = pairs + 2 * d;
        switch (route[d]) {
        case Dry: ids[d] = 0; GetConnection_Dry(pair); break;
        case Rev: ids[d] = 1; GetConnection_Rev(pair); break;
        case Cho: ids[d] = 2; GetConnection_Cho(pair); break;
        case Var: ids[d] = 3; GetConnection_Var(pair); break;
        case Ins: ids[d] = 4; GetConnection_Ins(a, pair); break;
        case IndM: ids[d] = 5; GetConnection_IndM(a, pair); break;
        case IndS: ids[d] = 5; GetConnection_IndS(a, pair); break;
        case Sub1: ids[d] = 6; GetConnection_Sub1(b, pair); break;
        case Sub2: ids[d] = 7; GetConnection_Sub2(c, pair); break;
        default: ids[d] = 8; GetConnection_Null(pair); break;
        }
    }
}

} // namespace sutg
} // namespace ksyn
