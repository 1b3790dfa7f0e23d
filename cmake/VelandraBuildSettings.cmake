# Settings of the build. Each one is compiled into BuildConfig and can be overridden
# at run time by the environment variable of the same name.

set(VELANDRA_BACKEND_URL "http://127.0.0.1:54321" CACHE STRING
  "Base URL of the backend (hosted Supabase project or velandra-server)")
set(VELANDRA_PUBLISHABLE_KEY "" CACHE STRING
  "Publishable API key of the backend (velandra-server prints its own on first start)")
set(VELANDRA_UPDATE_MANIFEST_URL "https://updates.velandra.app/app/latest.json" CACHE STRING
  "Address of the update manifest")
set(VELANDRA_UPDATE_PUBLIC_KEY "fBk40qGX2ooi2cwH7PRTLHEFNSJpj0TTSfrv+9rF4yc=" CACHE STRING
  "Ed25519 public key that release archives must be signed with: the raw 32 bytes in Base64 (see docs/releasing.md)")
set(VELANDRA_PWNED_RANGE_URL "https://api.pwnedpasswords.com/range/" CACHE STRING
  "Pwned Passwords range address; the 5-digit hash prefix is appended")
set(VELANDRA_FAVICON_URL "https://www.google.com" CACHE STRING
  "Scheme and host of the site-icon service")
set(VELANDRA_DONATION_PAYPAL_URL "https://www.paypal.com/donate/?hosted_button_id=VELANDRA" CACHE STRING
  "PayPal donation page")
set(VELANDRA_DONATION_KOFI_URL "https://ko-fi.com/velandra" CACHE STRING
  "Ko-fi donation page")
set(VELANDRA_DONATION_BMC_URL "https://www.buymeacoffee.com/velandra" CACHE STRING
  "Buy Me a Coffee donation page")
option(VELANDRA_UPDATE_CHECK_AT_START
  "Look for a newer release at each start until the user chooses (OFF for distribution packages, updated by their package manager)"
  ON)
