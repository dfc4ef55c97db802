# The same fresh profile as the whole walkthrough's.
set -euo pipefail
bash "$(dirname "$0")/../full_walkthrough/prepare.sh"
