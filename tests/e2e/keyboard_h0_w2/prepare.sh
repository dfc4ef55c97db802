# A profile that has chosen its mode and seen the front of the house once.
set -euo pipefail
bash "$(dirname "$0")/../make_profile.sh" >/dev/null
