#pragma once
// Block primitives of the audio path: one arithmetic operation over a block
// of float samples. Arrays first, scalars next, the sample count last; n <= 0
// does nothing. A ramped gain (g, dg) uses g + i * dg for sample i.

void klib_buf_AbsRep(const float* in, float* out, int n);
void klib_buf_AbsRep(const float* in, float lim, float* out, int n);
void klib_buf_ItpIdx(const float* pos, float scale, float* idx, float* frac, int n);
void klib_buf_ItpRep(const float* a, const float* b, const float* t, float* out, int n);
void klib_buf_LmtRep(const float* in, float lo, float hi, float* out, int n);
void klib_buf_MixAdd(const float* a, float ga, const float* b, float gb, float* out, int n);
void klib_buf_MixAdd(const float* a, float ga, float dga, const float* b, float gb, float dgb, float* out, int n);
void klib_buf_MixRep(const float* a, float ga, const float* b, float gb, float* out, int n);
void klib_buf_MixRep(const float* a, float ga, float dga, const float* b, float gb, float dgb, float* out, int n);
void klib_buf_MstRep(const float* in, float* out, int n);
void klib_buf_MulAdd(const float* in, float g, float* out, int n);
void klib_buf_MulAdd(const float* in, float g, float dg, float* out, int n);
void klib_buf_MulAdd(const float* a, const float* b, float* out, int n);
void klib_buf_MulAdd(const float* in1, float g1, const float* in2, float g2, float* out1, float* out2, int n);
void klib_buf_MulAdd(const float* in1, float g1, float dg1, const float* in2, float g2, float dg2, float* out1,
                     float* out2, int n);
void klib_buf_MulRep(const float* in, float g, float* out, int n);
void klib_buf_MulRep(const float* in, float g, float dg, float* out, int n);
void klib_buf_MulRep(const float* a, const float* b, float* out, int n);
void klib_buf_MulRep(const float* in1, float g1, const float* in2, float g2, float* out1, float* out2, int n);
void klib_buf_MulRep(const float* in1, float g1, float dg1, const float* in2, float g2, float dg2, float* out1,
                     float* out2, int n);
void klib_buf_SetAdd(float c, float* buf, int n);
void klib_buf_SetAdd(const float* in, float* out, int n);
void klib_buf_SetAdd(float c1, float c2, float* out1, float* out2, int n);
void klib_buf_SetAdd(const float* in1, const float* in2, float* out1, float* out2, int n);
void klib_buf_SetRep(float c, float* buf, int n);
void klib_buf_SetRep(const float* in, float* out, int n);
void klib_buf_SplRep(const float* in, float gl, float gr, float* outL, float* outR, int n);
void klib_buf_WrpRep(const float* in, float* out, int n);
void klib_buf_WrpRep(const float* in, float x, float* out, int n);
void klib_buf_XfdAdd(const float* a, float g1, float g2, const float* b, float g3, float g4, float* out1, float* out2,
                     int n);
void klib_buf_XfdAdd(const float* a, float g1, float dg1, float g2, float dg2, const float* b, float g3, float dg3,
                     float g4, float dg4, float* out1, float* out2, int n);
void klib_buf_XfdRep(const float* a, float g1, float g2, const float* b, float g3, float g4, float* out1, float* out2,
                     int n);
void klib_buf_XfdRep(const float* a, float g1, float dg1, float g2, float dg2, const float* b, float g3, float dg3,
                     float g4, float dg4, float* out1, float* out2, int n);
