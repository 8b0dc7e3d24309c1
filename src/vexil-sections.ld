/* The start-up code the C library calls (.init, .fini) and the stubs of the calls into
   shared libraries (.plt) go before the program's code instead of after it: next to the
   code that a start, the idle wait and a countdown run (vexil.order), not among the
   dialogs' code at the end, which a timer then maps with them. */
SECTIONS {
  .init : { KEEP(*(SORT_NONE(.init))) }
  .fini : { KEEP(*(SORT_NONE(.fini))) }
  .plt : { *(.plt) }
} INSERT BEFORE .text;
