/* A host of the Direct3D-shaped graphics library: written as for Direct3D 11 (interface ids through
 * __uuidof, HRESULT checks), it compiles HLSL in process and reads a compile error from the error blob.
 * Needs no display. */
#include <orvix_gfx.h>

#include <cstdio>
#include <cstring>

int
main() {
    const char* good = "float4 main(float4 p : POSITION) : SV_POSITION { return p; }";
    ID3DBlob* code = nullptr;
    ID3DBlob* errors = nullptr;
    if (FAILED(D3DCompile(good, std::strlen(good), "good", nullptr, nullptr, "main", "vs_5_0", 0, 0, &code,
                          &errors)) ||
        !code || code->GetBufferSize() == 0) {
        return 1;
    }
    code->Release();
    const char* bad = "float4 main() : SV_TARGET { return missing; }";
    if (D3DCompile(bad, std::strlen(bad), "bad", nullptr, nullptr, "main", "ps_5_0", 0, 0, &code, &errors) !=
            E_FAIL ||
        !errors || !std::strstr(static_cast<const char*>(errors->GetBufferPointer()), "missing")) {
        return 2;
    }
    errors->Release();
    const GUID& id = __uuidof(ID3D11Texture2D);
    std::printf("orvixgfx host: HLSL compiled, errors reported, interface id %08x\n",
                static_cast<unsigned>(id.Data1));
    return 0;
}
