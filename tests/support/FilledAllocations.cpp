// Compiled into the test programs whose files the framework once read past
// a buffer's end into its spare capacity: under AddressSanitizer every
// allocation is filled with a byte that is neither zero nor markup, so such
// a read runs on into the red zone instead of stopping at a zero that
// happened to be there. ASAN_OPTIONS still overrides these.
#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VLM_ADDRESS_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define VLM_ADDRESS_SANITIZER 1
#endif

#ifdef VLM_ADDRESS_SANITIZER
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options()
{
    return "malloc_fill_byte=65:max_malloc_fill_size=1048576";
}
#endif
