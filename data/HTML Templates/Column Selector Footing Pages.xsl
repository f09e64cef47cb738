<?xml version="1.0" encoding="ISO-8859-1"?>
<!-- The foot of every Column Selector page: the footer and the home page link when set. -->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">

  <xsl:template name="PageBottom">
    <div class="bottom">
      <xsl:call-template name="Lines">
        <xsl:with-param name="text" select="string($P/TrailingFooter)"/>
      </xsl:call-template>
      <xsl:if test="string($P/HomeWebPage) != ''">
        <xsl:if test="string($P/TrailingFooter) != ''"><br/></xsl:if>
        <a href="{$P/HomeWebPage}">Home page</a>
      </xsl:if>
    </div>
  </xsl:template>

</xsl:stylesheet>
