#!/usr/bin/env bash
# Character error rate of the audio decoder's front ends on a small corpus,
# and multimon-ng's MORSE_CW decoder on the same files when it is installed.
#   bench/audio_decoder_cer.sh [build-dir] [folder]
#
# Corpus: one text rendered by velumi-cli render at 12, 20, 30 and 40 wpm
# (800 Hz, -12 dB) as it is, with white noise at 10, 3 and 0 dB SNR in a
# 2.5 kHz bandwidth (bench/corpus_add_noise), with fading (--qsb 15, medium
# speed), and with fading plus 10 dB SNR (the SNR of the unfaded tone).
# Decoders:
#   envelope     velumi-cli decode --threshold 16 (half the tone's 8-bit peak,
#                as a user would set the slider for this level)
#   env+filter   the same behind the 800 Hz / 100 Hz band-pass
#   auto         velumi-cli decode --auto
#   multimon-ng  multimon-ng -a MORSE_CW on 22050 Hz s16 mono (sox), with 2 s
#                of silence appended so it flushes its last character
# CER: edit distance between the upper-cased texts with runs of spaces
# squeezed, over the reference length; an unknown sign group "[...]" counts
# as one character.
set -euo pipefail
build=${1:-build}
folder=${2:-$(mktemp -d)}
cli="$build/src/app/cli/velumi-cli"
noise="$build/bench/corpus_add_noise"
text="CQ CQ DE Q7XTR PSE K THE QUICK BROWN FOX JUMPS OVER THE LAZY DOG 1234567890 GM OM UR RST 599 73"
have_multimon=0
if command -v multimon-ng >/dev/null && command -v sox >/dev/null; then have_multimon=1; fi

results="$folder/results.tsv"
: >"$results"
for wpm in 12 20 30 40; do
  base="$folder/w$wpm"
  "$cli" render --text "$text" --wpm "$wpm" --seed 7 --out "$base-clean.wav"
  "$cli" render --text "$text" --wpm "$wpm" --seed 7 --qsb 15 --out "$base-qsb.wav"
  "$noise" "$base-clean.wav" "$base-snr10.wav" 10 "$wpm"1
  "$noise" "$base-clean.wav" "$base-snr3.wav" 3 "$wpm"2
  "$noise" "$base-clean.wav" "$base-snr0.wav" 0 "$wpm"3
  "$noise" "$base-qsb.wav" "$base-qsb-snr10.wav" 10 "$wpm"4
  for cond in clean snr10 snr3 snr0 qsb qsb-snr10; do
    f="$base-$cond.wav"
    env=$("$cli" decode --threshold 16 "$f")
    flt=$("$cli" decode --threshold 16 --filter 800,100 "$f")
    aut=$("$cli" decode --auto "$f")
    mm="-"
    if [ "$have_multimon" = 1 ]; then
      sox "$f" -t raw -r 22050 -e signed -b 16 -c 1 "$f.raw" pad 0 2
      mm=$(multimon-ng -q -a MORSE_CW -t raw "$f.raw" 2>/dev/null | tr '\n' ' ')
      rm -f "$f.raw"
    fi
    printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$wpm" "$cond" "$env" "$flt" "$aut" "$mm" >>"$results"
  done
done

python3 - "$results" "$text" "$have_multimon" <<'PY'
import re, sys
rows = [l.rstrip("\n").split("\t") for l in open(sys.argv[1]) if l.strip()]
ref = sys.argv[2]
def norm(s):
    s = re.sub(r"\[[^\]]*\]", "#", s.upper())
    return re.sub(r"\s+", " ", s).strip()
def cer(hyp):
    a, b = norm(ref), norm(hyp)
    prev = list(range(len(b) + 1))
    for i, ca in enumerate(a, 1):
        cur = [i]
        for j, cb in enumerate(b, 1):
            cur.append(min(prev[j] + 1, cur[j - 1] + 1, prev[j - 1] + (ca != cb)))
        prev = cur
    return 100.0 * prev[-1] / len(a)
names = ["envelope", "env+filter", "auto", "multimon-ng"]
if sys.argv[3] != "1":
    names = names[:3]
print("| wpm | signal | " + " | ".join(n + " CER %" for n in names) + " |")
print("|---|---|" + "---|" * len(names))
for r in rows:
    print("| %s | %s | " % (r[0], r[1]) + " | ".join("%.1f" % cer(h) for h in r[2:2 + len(names)]) + " |")
PY
echo "files and decoded texts: $folder (results.tsv)"
