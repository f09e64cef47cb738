<?xml version="1.0" encoding="ISO-8859-1"?>
<!-- The thumbnail pages of the Modern templates: a thumbnail and the information a cell. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:import href="Basic%20VMK%20Variables.xsl"/>
  <xsl:import href="Modern%20Multicolumn%20Header-Footer.xsl"/>
  <xsl:import href="PhotoInfoDetail.xsl"/>
  <xsl:output method="html" encoding="ISO-8859-1"/>

  <xsl:template match="/">
    <xsl:call-template name="ListPages">
      <xsl:with-param name="n" select="1"/>
    </xsl:call-template>
  </xsl:template>

  <xsl:template name="PhotoCell">
    <xsl:variable name="page"><xsl:call-template name="PhotoPageName"/></xsl:variable>
    <xsl:variable name="file"><xsl:call-template name="FileName"/></xsl:variable>
    <a href="{$page}"><img src="{concat($thumbPrefix, @DirectoryID, '.jpg')}" alt="{$file}"/></a>
    <div><xsl:call-template name="PhotoInfo"/></div>
  </xsl:template>

</xsl:stylesheet>
