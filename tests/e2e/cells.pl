#!/usr/bin/perl
# SPDX-License-Identifier: GPL-3.0-or-later
# Reads a `tmux capture-pane -p -e -N` capture and prints one line per cell of rows FIRST to
# LAST: "ROW COLUMN FG BG GLYPH", the colours as desk colour numbers (0-15), or "-" for the
# terminal's own colour. Reverse video is resolved and bold makes a dark foreground bright. The
# state carries over from line to line, as tmux writes only the changes.
# With a third argument "video" it prints "ROW COLUMN reverse" or "ROW COLUMN normal" instead.
# Usage: cells.pl FIRST LAST [video] < capture
use strict;
use warnings;
use open qw(:std :encoding(UTF-8));

my ($first, $last, $video) = @ARGV;
my @ansi_to_desk = (0, 4, 2, 6, 1, 5, 3, 7);
my ($fg, $bg, $bold, $reverse) = (-1, -1, 0, 0);
sub colour { my ($n) = @_; $n < 16 ? ($n >= 8 ? 8 : 0) + $ansi_to_desk[$n % 8] : "x$n" }
sub apply {
  my @p = map { $_ eq "" ? 0 : $_ } split /;/, $_[0], -1;
  @p = (0) unless @p;
  while (@p) {
    my $n = shift @p;
    if ($n == 0) { ($fg, $bg, $bold, $reverse) = (-1, -1, 0, 0) }
    elsif ($n == 1) { $bold = 1 }
    elsif ($n == 22) { $bold = 0 }
    elsif ($n == 7) { $reverse = 1 }
    elsif ($n == 27) { $reverse = 0 }
    elsif ($n >= 30 && $n <= 37) { $fg = colour($n - 30) }
    elsif ($n >= 90 && $n <= 97) { $fg = colour($n - 90 + 8) }
    elsif ($n == 39) { $fg = -1 }
    elsif ($n >= 40 && $n <= 47) { $bg = colour($n - 40) }
    elsif ($n >= 100 && $n <= 107) { $bg = colour($n - 100 + 8) }
    elsif ($n == 49) { $bg = -1 }
    elsif ($n == 38 || $n == 48) {
      my $mode = shift @p // 0;
      my $value = $mode == 5 ? colour(shift @p // 0) : "rgb";
      splice @p, 0, 3 if $mode == 2;
      if ($n == 38) { $fg = $value } else { $bg = $value }
    }
  }
}
sub shown {
  my ($f, $b) = ($fg, $bg);
  $f = $f + 8 if $bold && $f =~ /^\d$/ && $f < 8;
  ($f, $b) = ($b, $f) if $reverse;
  return join(" ", map { $_ eq "-1" ? "-" : $_ } $f, $b);
}
my $r = 0;
while (my $line = <STDIN>) {
  chomp $line;
  $r++;
  last if $r > $last;
  my $c = 0;
  while (length $line) {
    if ($line =~ s/^\e\[([0-9;]*)m//) { apply($1); next }
    $line =~ s/^(\e[^a-zA-Z]*[a-zA-Z]|.)//s;
    my $glyph = $1;
    next if $glyph =~ /^\e/;
    $c++;
    next if $r < $first;
    if (defined $video) { print "$r $c ", $reverse ? "reverse" : "normal", "\n" }
    else { print "$r $c ", shown(), " $glyph\n" }
  }
}
