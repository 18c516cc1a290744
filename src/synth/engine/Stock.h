#pragma once
// The bus stock: ten buffers of one page into which the channels mix and
// from which the effect host and the synth object read.

namespace ksyn {
namespace unit2 {

class CStockIF {
public:
    virtual ~CStockIF() = default;
    virtual float** GetBuffer() = 0;
    virtual void ClearBuffer() = 0;
    virtual bool IsBufferChanged() = 0;
    virtual bool IsBufferUsed(int index) = 0;
    // Fills four destinations: codes in ids[0..3], buffer pairs in pairs[0..7].
    virtual void GetConnection(int kind, int a, int b, int c, int* ids, int* pairs) = 0;
};

} // namespace unit2

namespace sutg {

class CStock final : public unit2::CStockIF {
public:
    static constexpr int kPage = 64;
    static constexpr int kBuffers = 10;

    CStock();
    float** GetBuffer() override { return table_; }
    void ClearBuffer() override;
    bool IsBufferChanged() override { return false; }
    bool IsBufferUsed(int) override { return true; }
    void GetConnection(int kind, int a, int b, int c, int* ids, int* pairs) override;

    void GetConnection_Dry(int* pair) { set(pair, 0); }
    void GetConnection_Rev(int* pair) { set(pair, 2); }
    void GetConnection_Cho(int* pair) { set(pair, 4); }
    void GetConnection_Var(int* pair) { set(pair, 6); }
    void GetConnection_Ins(int, int* pair) { set(pair, 8); }
    void GetConnection_IndM(int, int* pair) { set(pair, 8); }
    void GetConnection_IndS(int, int* pair) { set(pair, 8); }
    void GetConnection_Sub1(int, int* pair) { set(pair, 8); }
    void GetConnection_Sub2(int, int* pair) { set(pair, 8); }
    void GetConnection_Null(int* pair) { set(pair, 8); }

private:
    static void set(int* pair, int left)
    {
        pair[0] = left;
        pair[1] = left + 1;
    }
    // On a cache line's start: the channels' mixer and the effect host
    // load and store the buses 64 bytes at a time, and behind the vtable
    // pointer each of those would split two lines.
    alignas(64) float memory_[kPage * kBuffers] = {};
    float* table_[kBuffers];
};

} // namespace sutg
} // namespace ksyn
